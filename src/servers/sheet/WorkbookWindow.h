#pragma once

#include <functional>
#include <memory>

class QObject;

namespace servers::sheet {

class Workbook;

// A window that shows one workbook to the user. The spreadsheet server asks its window factory for
// one per workbook while it is visible; the program registers the result window as that factory,
// and a server without one (the batch command, the logic tests) keeps its workbooks invisible.
class WorkbookWindow
{
public:
    virtual ~WorkbookWindow() = default;

    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    // The workbook changed (cells, sheets, names, selection): shown anew when the event loop next runs.
    virtual void scheduleRefresh() = 0;
    // Hidden at once and deleted later, without asking about unsaved work.
    virtual void discard() = 0;
    // The window as a Qt object, so the server notices when it has been deleted.
    virtual QObject *asObject() = 0;
};

// Makes the window over `workbook`, or nullptr when none can be shown. The window holds `keepAlive`
// (the server instance) while it is open; when the user closes it, it calls `onClose` once and
// deletes itself. The workbook outlives the window.
using WorkbookWindowFactory = std::function<WorkbookWindow *(
    Workbook &workbook, std::shared_ptr<void> keepAlive, std::function<void()> onClose)>;

} // namespace servers::sheet
