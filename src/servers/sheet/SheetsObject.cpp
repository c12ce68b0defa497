/*
 * Gives automation callers a workbook's Sheets collection. A static member table maps Add, Count,
 * Item and an unnamed default member to methods, and each call reads or changes the shared
 * Workbook. Item turns a sheet name or a 1-based number into a worksheet object. Add checks its
 * optional Before, After, Count and Type arguments, works out where to insert, inserts the sheets,
 * marks the workbook modified and tells the application. Bad arguments reach the caller as an
 * AutomationError.
 */
#include "servers/sheet/SheetsObject.h"

#include "automation/AutomationError.h"
#include "servers/sheet/SheetApplication.h"
#include "servers/sheet/Workbook.h"
#include "servers/sheet/WorksheetObject.h"

namespace servers::sheet {

using automation::Arguments;
using automation::AutomationError;
using automation::Variant;

namespace {
// More sheets than this in one call is taken for a mistake.
constexpr int kMaxSheetsAddedAtOnce = 255;
// The sheet type number of an ordinary worksheet, the only kind there is.
constexpr int kWorksheetType = -4167;
} // namespace

SheetsObject::SheetsObject(std::shared_ptr<SheetApplication> app, std::shared_ptr<Workbook> workbook)
    : SheetObject(std::move(app))
    , m_workbook(std::move(workbook))
{ }

// Made for every Sheets(i) (a name check reads every sheet's name), so nothing is set up per object.
const automation::MemberTable &SheetsObject::members() const
{
    using automation::method;
    using automation::property;
    // The entry with an empty name is the default member, so Sheets(i) and Sheets.Item(i) both
    // reach item. The table is static: it is built once and shared by every SheetsObject.
    static const automation::MemberTable table {
        method<&SheetsObject::add>(QStringLiteral("Add"), 0, 4),
        property<&SheetsObject::count>(QStringLiteral("Count")),
        method<&SheetsObject::item>(QString(), 1, 1),
        method<&SheetsObject::item>(QStringLiteral("Item"), 1, 1),
    };
    return table;
}

int SheetsObject::count() const
{
    return m_workbook->sheetCount();
}

Variant SheetsObject::item(const Arguments &args)
{
    const Variant &which = args.at(0);
    // A string is always taken as a sheet name. Anything else goes to itemIndex as a 1-based
    // number checked against the sheet count, so Item(1) gives sheet(0).
    if (which.type() == Variant::Type::String) {
        const int index = m_workbook->indexOfSheet(which.toString());
        if (index < 0) {
            throw AutomationError(QStringLiteral("The workbook \"%1\" has no sheet named \"%2\".")
                                      .arg(m_workbook->name(), which.toString()));
        }
        return worksheetObject(m_workbook, m_workbook->sheet(index));
    }
    const int number = itemIndex(typeName(), which, m_workbook->sheetCount());
    return worksheetObject(m_workbook, m_workbook->sheet(number - 1));
}

int SheetsObject::positionOf(const Variant &sheet, const QString &argumentName) const
{
    // A non-object, an object that is not a WorksheetObject, and a sheet this workbook's
    // indexOfSheet does not find all give -1 and so the error.
    const auto object = sheet.isObject() ? std::dynamic_pointer_cast<WorksheetObject>(sheet.toObject()) : nullptr;
    const int index = object ? m_workbook->indexOfSheet(&object->sheet()) : -1;
    if (index < 0) {
        throw AutomationError(QStringLiteral("Sheets.Add: %1 must be a sheet of the workbook \"%2\".")
                                  .arg(argumentName, m_workbook->name()));
    }
    return index;
}

Variant SheetsObject::add(const Arguments &args)
{
    // Arguments left off the end count as missing, so Add() with no arguments acts like Add with
    // all four missing.
    const auto argument = [&args](int index) { return index < args.size() ? args.at(index) : Variant::missing(); };
    const Variant before = argument(0);
    const Variant after = argument(1);
    const Variant count = argument(2);
    const Variant type = argument(3);
    if (!before.isMissing() && !after.isMissing())
        throw AutomationError(QStringLiteral("Sheets.Add takes Before or After, not both."));
    if (!type.isMissing() && type.toInt() != kWorksheetType)
        throw AutomationError(QStringLiteral("Sheets.Add can only add worksheets (type %1); type %2 was given.")
                                  .arg(kWorksheetType)
                                  .arg(type.toString()));
    const int howMany = count.isMissing() ? 1 : count.toInt();
    // Count 0 or 300 throws; a missing Count adds one sheet.
    if (howMany < 1 || howMany > kMaxSheetsAddedAtOnce)
        throw AutomationError(QStringLiteral("Sheets.Add: Count must be between 1 and %1; %2 was given.")
                                  .arg(kMaxSheetsAddedAtOnce)
                                  .arg(count.toString()));

    // Without a position the new sheet goes after the active one, so sheets added one by one keep
    // the order in which they were added.
    int position = m_workbook->activeIndex() + 1;
    // Before inserts at that sheet's own index and pushes it right; After inserts one past it.
    // With sheets A, B, C and After set to B (index 1), the new sheet lands at 2, between B and C.
    if (!before.isMissing())
        position = positionOf(before, QStringLiteral("Before"));
    else if (!after.isMissing())
        position = positionOf(after, QStringLiteral("After")) + 1;

    Worksheet *added = nullptr;
    // Each new sheet goes at position + i, so several new sheets keep their order. Since howMany
    // is at least 1, added ends up pointing at the last one inserted, which is what is returned.
    for (int i = 0; i < howMany; ++i)
        added = &m_workbook->insertSheet(position + i, m_workbook->takeDefaultSheetName());
    // The workbook is marked modified and the application told once per call, after all the
    // inserts.
    m_workbook->setModified(true);
    m_app->workbookChanged(*m_workbook);
    return worksheetObject(m_workbook, *added);
}

} // namespace servers::sheet
