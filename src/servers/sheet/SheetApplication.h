#pragma once

#include "automation/ClassRegistry.h"
#include "automation/Object.h"
#include "servers/sheet/WorkbookWindow.h"

#include <QPointer>

namespace platform {
class EventPump;
}

#include <map>
#include <memory>
#include <vector>

namespace servers::sheet {

class Workbook;

// The application object of the spreadsheet server ("Excel.Application"): its workbooks, the
// active one, and the result windows. The objects below it (workbooks, sheets, ranges) are thin
// wrappers that hold this object and the plain model; they are made anew on every call.
//
//     ObjectPtr excel = registry.createObject("Excel.Application");
//     excel->get("Workbooks").toObject()->call("Add");
//     excel->get("ActiveSheet").toObject()->call("Paste");
//     excel->put("Visible", true);
class SheetApplication final : public automation::DispatchObject
{
public:
    // `windows` makes the result windows once the instance is visible; empty: no windows.
    // `longWork` is serviced between slices of long calls; null: never.
    SheetApplication(automation::ClassRegistry &registry, WorkbookWindowFactory windows = {},
        platform::EventPump *longWork = nullptr);
    ~SheetApplication() override;

    // After Quit every call fails: the instance has ended.
    automation::Variant invoke(
        const QString &member, automation::CallKind kind, const automation::Arguments &args) override;
    QString typeName() const override { return QStringLiteral("Excel.Application"); }

    // Throws AutomationError once the instance has quit; the wrappers call it before every member.
    void ensureRunning() const;

    int workbookCount() const { return static_cast<int>(m_workbooks.size()); }
    // 0-based; null outside the range.
    std::shared_ptr<Workbook> workbook(int index) const;
    // Null when there is no workbook.
    std::shared_ptr<Workbook> activeWorkbook() const;
    // The active workbook; throws when there is none.
    std::shared_ptr<Workbook> requireActiveWorkbook() const;
    void activateWorkbook(const Workbook &workbook);

    // A new workbook "BookN" with one sheet "Sheet1", made active.
    std::shared_ptr<Workbook> addWorkbook();
    // Reads a delimited text file into a new workbook named after the file, made active.
    // Throws AutomationError saying what went wrong with which file.
    std::shared_ptr<Workbook> openDelimitedText(const QString &path, QChar delimiter);
    // Takes the workbook out of the application and closes its window.
    void closeWorkbook(const Workbook &workbook);

    // The workbook changed (cells, sheets, names, selection): its open window shows it anew.
    void workbookChanged(const Workbook &workbook);

    // Ends the instance: out of the running-object table, its windows closed.
    void quit();
    bool hasQuit() const { return m_quit; }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

private:
    const automation::MemberTable &members() const override;
    QString name() const;
    bool displayAlerts() const { return m_displayAlerts; }
    void setDisplayAlerts(const automation::Variant &value) { m_displayAlerts = value.toBool(); }
    void putVisible(const automation::Variant &value) { setVisible(value.toBool()); }
    automation::Variant workbooks(const automation::Arguments &args);
    automation::ObjectPtr activeWorkbookObject();
    automation::ObjectPtr activeSheetObject();
    automation::Variant sheets(const automation::Arguments &args);

    std::shared_ptr<SheetApplication> self();
    std::shared_ptr<Workbook> addToApplication(std::shared_ptr<Workbook> workbook);
    void showWindow(const std::shared_ptr<Workbook> &workbook);
    void windowClosed(const Workbook *workbook);
    // Lets the event loop run between two slices of a long call.
    void serviceEvents();

    automation::ClassRegistry &m_registry;
    platform::EventPump *m_longWork = nullptr;
    std::vector<std::shared_ptr<Workbook>> m_workbooks;
    int m_active = -1;
    int m_bookNumber = 0;
    bool m_displayAlerts = true;
    bool m_visible = false;
    bool m_quit = false;

    struct OpenWindow
    {
        WorkbookWindow *window = nullptr;
        QPointer<QObject> alive; // null once the window has been deleted
        WorkbookWindow *get() const { return alive ? window : nullptr; }
    };
    WorkbookWindowFactory m_windowFactory;
    std::map<const Workbook *, OpenWindow> m_windows; // one result window per workbook
};

} // namespace servers::sheet
