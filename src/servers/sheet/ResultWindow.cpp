#include "servers/sheet/ResultWindow.h"

#include "servers/sheet/Workbook.h"

namespace servers::sheet {

// A first stand-in until the grid is built: the window exists and shows the workbook's name.
ResultWindow::ResultWindow(Workbook &workbook, std::shared_ptr<void> keepAlive, std::function<void()> onClose)
{
    Q_UNUSED(keepAlive);
    Q_UNUSED(onClose);
    setWindowTitle(workbook.name());
}

ResultWindow::~ResultWindow() = default;

void ResultWindow::refresh() {}

} // namespace servers::sheet
