/*
 * Exposes one workbook to automation through a static member table that binds Name,
 * Sheets/Worksheets, ActiveSheet, Activate, Close and Saved to private methods. Each call reads or
 * changes the shared Workbook directly, or hands it to the SheetApplication for activation and
 * closing. Sheets builds a fresh SheetsObject collection on every call.
 */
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
{ }

const automation::MemberTable &WorkbookObject::members() const
{
    using automation::method;
    using automation::property;
    // Built once and shared by every instance. The numbers are the fewest and most arguments a
    // member takes, so Sheets and Close each take one optional argument.
    static const automation::MemberTable table {
        property<&WorkbookObject::name>(QStringLiteral("Name")),
        property<&WorkbookObject::sheets>(QStringLiteral("Sheets"), 0, 1),
        property<&WorkbookObject::sheets>(QStringLiteral("Worksheets"), 0, 1),
        property<&WorkbookObject::activeSheet>(QStringLiteral("ActiveSheet")),
        method<&WorkbookObject::activate>(QStringLiteral("Activate")),
        method<&WorkbookObject::close>(QStringLiteral("Close"), 0, 1),
        property<&WorkbookObject::saved, &WorkbookObject::setSaved>(QStringLiteral("Saved")),
    };
    return table;
}

QString WorkbookObject::name() const
{
    return m_workbook->name();
}

Variant WorkbookObject::sheets(const Arguments &args)
{
    auto collection = std::make_shared<SheetsObject>(m_app, m_workbook);
    // With no argument the collection itself is returned. With one, as in Sheets(2), the lookup
    // goes through the collection's member with the empty name.
    return args.isEmpty() ? Variant(automation::ObjectPtr(collection)) : collection->get(QString(), args);
}

Variant WorkbookObject::activeSheet()
{
    return worksheetObject(m_workbook, m_workbook->activeSheet());
}

void WorkbookObject::activate()
{
    m_app->activateWorkbook(*m_workbook);
}

// Saving is the result window's File menu; closing from here discards, and says so when asked to save.
void WorkbookObject::close(const Arguments &args)
{
    // Only an argument that is present and converts to true throws, and it does so before
    // closeWorkbook, so the workbook stays open. A missing or false argument closes the workbook.
    if (!args.isEmpty() && !args.at(0).isMissing() && args.at(0).toBool())
        throw automation::AutomationError(
            QStringLiteral("Workbook \"%1\" cannot be saved by Close; save it from its window with File > Save As.")
                .arg(m_workbook->name()));
    m_app->closeWorkbook(*m_workbook);
}

bool WorkbookObject::saved() const
{
    // Saved is the inverse of the modified flag, so setting Saved to false marks the workbook
    // modified.
    return !m_workbook->isModified();
}

void WorkbookObject::setSaved(const Variant &value)
{
    m_workbook->setModified(!value.toBool());
}

} // namespace servers::sheet
