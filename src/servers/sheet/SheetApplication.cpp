/*
 * Serves the spreadsheet application object to automation callers. It owns the open workbooks in
 * order, tracks which one is active, and keeps at most one window per workbook, keyed by the
 * workbook's address. Every call goes through invoke, which refuses to run once quit has been
 * called. Windows come from the injected factory and hold this instance alive. Closing the last
 * one by hand ends the instance as quit does, while quit and closeWorkbook discard windows instead
 * of closing them.
 */
#include "servers/sheet/SheetApplication.h"

#include "automation/AutomationError.h"
#include "platform/EventPump.h"
#include "servers/sheet/DelimitedText.h"
#include "servers/sheet/SheetNames.h"
#include "servers/sheet/SheetsObject.h"
#include "servers/sheet/WorkbookObject.h"
#include "servers/sheet/WorkbooksObject.h"
#include "servers/sheet/Workbook.h"
#include "servers/sheet/WorksheetObject.h"

#include <QFileInfo>

#include <algorithm>

namespace servers::sheet {

using automation::Arguments;
using automation::AutomationError;
using automation::Variant;

namespace {
const QString kName = QStringLiteral("Microsoft Excel");
}

SheetApplication::SheetApplication(
    automation::ClassRegistry &registry, WorkbookWindowFactory windows, platform::EventPump *longWork)
    : m_registry(registry)
    , m_longWork(longWork)
    , m_windowFactory(std::move(windows))
{ }

void SheetApplication::serviceEvents()
{
    // Pumps one round of events during long work such as reading a text file, unless a stop was
    // asked for; without a pump it does nothing.
    if (m_longWork && !m_longWork->stopRequested())
        m_longWork->serviceOnce();
}

const automation::MemberTable &SheetApplication::members() const
{
    using automation::method;
    using automation::property;
    // Built once and shared by every instance; each entry binds a member name to the accessor that
    // serves it.
    static const automation::MemberTable table {
        method<&SheetApplication::name>(QString()),
        property<&SheetApplication::name>(QStringLiteral("Name")),
        property<&SheetApplication::displayAlerts, &SheetApplication::setDisplayAlerts>(
            QStringLiteral("DisplayAlerts")),
        property<&SheetApplication::isVisible, &SheetApplication::putVisible>(QStringLiteral("Visible")),
        property<&SheetApplication::workbooks>(QStringLiteral("Workbooks"), 0, 1),
        property<&SheetApplication::activeWorkbookObject>(QStringLiteral("ActiveWorkbook")),
        property<&SheetApplication::activeSheetObject>(QStringLiteral("ActiveSheet")),
        property<&SheetApplication::sheets>(QStringLiteral("Sheets"), 0, 1),
        property<&SheetApplication::sheets>(QStringLiteral("Worksheets"), 0, 1),
        method<&SheetApplication::quit>(QStringLiteral("Quit")),
    };
    return table;
}

QString SheetApplication::name() const
{
    return kName;
}

Variant SheetApplication::workbooks(const Arguments &args)
{
    auto books = std::make_shared<WorkbooksObject>(self());
    // Without arguments the collection itself is returned; with arguments the collection's default
    // lookup picks an item.
    return args.isEmpty() ? Variant(automation::ObjectPtr(books)) : books->get(QString(), args);
}

automation::ObjectPtr SheetApplication::activeWorkbookObject()
{
    // Throws instead of returning an object when no workbook is open.
    return std::make_shared<WorkbookObject>(self(), requireActiveWorkbook());
}

automation::ObjectPtr SheetApplication::activeSheetObject()
{
    const std::shared_ptr<Workbook> book = requireActiveWorkbook();
    return std::make_shared<WorksheetObject>(self(), book, &book->activeSheet());
}

Variant SheetApplication::sheets(const Arguments &args)
{
    auto collection = std::make_shared<SheetsObject>(self(), requireActiveWorkbook());
    return args.isEmpty() ? Variant(automation::ObjectPtr(collection)) : collection->get(QString(), args);
}

// No window can be left here (each holds this instance alive), and the running-object table
// forgets released instances by itself.
SheetApplication::~SheetApplication() = default;

Variant SheetApplication::invoke(const QString &member, automation::CallKind kind, const Arguments &args)
{
    // Checked before every member, so an instance that has quit rejects all calls, Quit included.
    ensureRunning();
    return DispatchObject::invoke(member, kind, args);
}

void SheetApplication::ensureRunning() const
{
    if (m_quit)
        throw AutomationError(QStringLiteral("This Excel.Application instance has quit and can no longer be used."));
}

std::shared_ptr<Workbook> SheetApplication::workbook(int index) const
{
    // An index out of range, including -1 for no active workbook, gives a null pointer rather than
    // throwing.
    if (index < 0 || index >= workbookCount())
        return nullptr;
    return m_workbooks[static_cast<size_t>(index)];
}

std::shared_ptr<Workbook> SheetApplication::activeWorkbook() const
{
    return workbook(m_active);
}

std::shared_ptr<Workbook> SheetApplication::requireActiveWorkbook() const
{
    if (std::shared_ptr<Workbook> book = activeWorkbook())
        return book;
    throw AutomationError(QStringLiteral("Excel.Application has no workbook: add or open one first."));
}

void SheetApplication::activateWorkbook(const Workbook &workbook)
{
    for (int i = 0; i < workbookCount(); ++i) {
        if (m_workbooks[static_cast<size_t>(i)].get() == &workbook)
            m_active = i;
    }
}

std::shared_ptr<Workbook> SheetApplication::addWorkbook()
{
    // Names count up per instance and are not reused: after Book1 and Book2, closing Book2 and
    // adding a workbook gives Book3.
    auto book = std::make_shared<Workbook>(QStringLiteral("Book%1").arg(++m_bookNumber));
    book->insertSheet(0, book->takeDefaultSheetName());
    return addToApplication(std::move(book));
}

std::shared_ptr<Workbook> SheetApplication::openDelimitedText(const QString &path, QChar delimiter)
{
    const QFileInfo info(path);
    auto book = std::make_shared<Workbook>(info.fileName());
    // The sheet is named after the file, as far as the naming rules allow.
    QString sheetName = info.completeBaseName().left(kMaxSheetNameLength);
    // For example, a file named sales.csv gives a sheet named sales; a base name the rules reject
    // falls back to the book's default sheet name.
    if (!sheetNameProblem(sheetName, *book).isEmpty())
        sheetName = book->takeDefaultSheetName();
    Worksheet &sheet = book->insertSheet(0, sheetName);

    // The book is not this instance's yet: nothing that runs meanwhile can see it half read.
    const TextReadResult read = readDelimitedText(path, delimiter, sheet, [this] { serviceEvents(); });
    // On failure the exception leaves the book unreferenced, so nothing half read is kept.
    if (!read)
        throw AutomationError(QStringLiteral("Cannot open \"%1\" as delimited text: %2.").arg(path, read.detail));
    return addToApplication(std::move(book));
}

std::shared_ptr<Workbook> SheetApplication::addToApplication(std::shared_ptr<Workbook> workbook)
{
    m_workbooks.push_back(workbook);
    // A new or opened workbook always becomes active, and it gets a window only while the instance
    // is visible.
    m_active = workbookCount() - 1;
    if (m_visible)
        showWindow(workbook);
    return workbook;
}

void SheetApplication::closeWorkbook(const Workbook &workbook)
{
    const auto found = std::find_if(
        m_workbooks.begin(), m_workbooks.end(), [&workbook](const auto &held) { return held.get() == &workbook; });
    if (found == m_workbooks.end())
        return;
    const int index = static_cast<int>(found - m_workbooks.begin());
    m_workbooks.erase(found);
    // Keeps the active index on the same workbook when an earlier one goes. For example, with
    // three books and the third active, closing the first makes index 1 active; closing the only
    // book leaves -1.
    if (m_active >= index)
        m_active = std::max(m_active - 1, workbookCount() > 0 ? 0 : -1);

    const auto window = m_windows.find(&workbook);
    if (window != m_windows.end()) {
        WorkbookWindow *open = window->second.get();
        // The entry is erased before discard runs, so a close callback coming from that window
        // finds nothing to act on.
        m_windows.erase(window);
        if (open)
            open->discard();
    }
}

void SheetApplication::workbookChanged(const Workbook &workbook)
{
    const auto window = m_windows.find(&workbook);
    // Changes to a workbook that has no window are ignored here.
    if (window == m_windows.end())
        return;
    if (WorkbookWindow *open = window->second.get())
        open->scheduleRefresh();
}

void SheetApplication::quit()
{
    if (m_quit)
        return;
    m_quit = true;
    m_registry.revoke(this);
    // Deleted later, not closed: closing would ask the user about saving, and a window's deletion
    // may release the last hold on this instance while it is still in this call.
    const auto windows = std::exchange(m_windows, {});
    // The map was emptied before this loop, so a windowClosed from a discarded window finds no
    // entry and cannot start a second quit.
    for (const auto &[book, window] : windows) {
        if (WorkbookWindow *open = window.get())
            open->discard();
    }
}

void SheetApplication::setVisible(bool visible)
{
    m_visible = visible;
    if (!visible) {
        // Hiding keeps the windows, so showing again reuses them rather than making new ones.
        for (const auto &[book, window] : m_windows) {
            if (WorkbookWindow *open = window.get())
                open->hideWindow();
        }
        return;
    }
    for (const std::shared_ptr<Workbook> &book : m_workbooks)
        showWindow(book);
}

std::shared_ptr<SheetApplication> SheetApplication::self()
{
    return std::static_pointer_cast<SheetApplication>(shared_from_this());
}

void SheetApplication::showWindow(const std::shared_ptr<Workbook> &workbook)
{
    // Without a window factory (the batch command) the workbooks stay invisible rather than failing.
    if (!m_windowFactory)
        return;
    // Indexing inserts an empty slot for a new workbook; the slot is filled below, or erased again
    // when the factory gives no window.
    OpenWindow &slot = m_windows[workbook.get()];
    if (!slot.get()) {
        const std::weak_ptr<SheetApplication> weak = self();
        const Workbook *key = workbook.get();
        // The window gets a strong hold as its keep-alive, but its close callback keeps only a
        // weak one and the workbook's address. Once the instance is gone, the callback therefore
        // does nothing.
        WorkbookWindow *window = m_windowFactory(*workbook, shared_from_this(), [weak, key] {
            if (const std::shared_ptr<SheetApplication> app = weak.lock())
                app->windowClosed(key);
        });
        if (!window) {
            m_windows.erase(key);
            return;
        }
        // The window works on the workbook until it is gone, even after the workbook is closed.
        QObject::connect(window->asObject(), &QObject::destroyed, [workbook] { Q_UNUSED(workbook); });
        slot = OpenWindow { window, window->asObject() };
    }
    slot.window->showWindow();
}

void SheetApplication::windowClosed(const Workbook *workbook)
{
    const auto window = m_windows.find(workbook);
    if (window == m_windows.end())
        return;
    // The entry is erased before quit, so quit's loop does not discard the closed window again.
    m_windows.erase(window);
    // The user closed the last window of this instance: it ends as if told to quit.
    if (m_windows.empty())
        quit();
}

} // namespace servers::sheet
