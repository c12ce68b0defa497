#include "servers/sheet/WorkbookObject.h"

#include "automation/AutomationError.h"
#include "servers/sheet/SheetApplication.h"
#include "servers/sheet/SheetsObject.h"
#include "servers/sheet/Workbook.h"

namespace servers::sheet {

using automation::Arguments;
using automation::Variant;

WorkbookObject::WorkbookObject(std::shared_ptr<SheetApplication> app, std::shared_ptr<Workbook> workbook)
    : SheetObject(std::move(app))
    , m_workbook(std::move(workbook))
{
    addProperty(QStringLiteral("Name"), [this](const Arguments &) { return Variant(m_workbook->name()); });
    const auto sheets = [this](const Arguments &args) {
        auto collection = std::make_shared<SheetsObject>(m_app, m_workbook);
        return args.isEmpty() ? Variant(automation::ObjectPtr(collection)) : collection->get(QString(), args);
    };
    addProperty(QStringLiteral("Sheets"), sheets);
    addProperty(QStringLiteral("Worksheets"), sheets);
    addProperty(QStringLiteral("ActiveSheet"),
        [this](const Arguments &) { return worksheetObject(m_workbook, m_workbook->activeSheet()); });
    addMethod(QStringLiteral("Activate"), [this](const Arguments &args) {
        expectArguments(QStringLiteral("Activate"), args, 0, 0);
        m_app->activateWorkbook(*m_workbook);
        return Variant();
    });
    // Saving is the result window's File menu; closing from here discards, and says so when asked to save.
    addMethod(QStringLiteral("Close"), [this](const Arguments &args) {
        expectArguments(QStringLiteral("Close"), args, 0, 1);
        if (!args.isEmpty() && !args.at(0).isMissing() && args.at(0).toBool())
            throw automation::AutomationError(
                QStringLiteral("Workbook \"%1\" cannot be saved by Close; save it from its window with File > Save As.")
                    .arg(m_workbook->name()));
        m_app->closeWorkbook(*m_workbook);
        return Variant();
    });
    addProperty(
        QStringLiteral("Saved"), [this](const Arguments &) { return Variant(!m_workbook->isModified()); },
        [this](const Arguments &, const Variant &value) { m_workbook->setModified(!value.toBool()); });
}

} // namespace servers::sheet
