#include "cli/InvisibleWindows.h"

#include <QCoreApplication>
#include <QObject>

namespace cli {

namespace {

// Owned by the application object, so whatever is still held is released when the program ends.
class InvisibleWindow final : public QObject, public servers::sheet::WorkbookWindow
{
public:
    explicit InvisibleWindow(std::shared_ptr<void> keepAlive)
        : QObject(QCoreApplication::instance())
        , m_keepAlive(std::move(keepAlive))
    { }

    void showWindow() override { }
    void hideWindow() override { }
    void scheduleRefresh() override { }
    void discard() override { deleteLater(); }
    QObject *asObject() override { return this; }

private:
    std::shared_ptr<void> m_keepAlive;
};

} // namespace

servers::sheet::WorkbookWindowFactory invisibleWindows()
{
    return [](servers::sheet::Workbook &, std::shared_ptr<void> keepAlive,
               const std::function<void()> &) -> servers::sheet::WorkbookWindow * {
        return new InvisibleWindow(std::move(keepAlive));
    };
}

} // namespace cli
