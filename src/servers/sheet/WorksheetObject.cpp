/*
 * Exposes one sheet of a workbook to automation: its name, position and used range, Range and
 * Cells lookups that yield RangeObjects, pasting, and activation. Coordinates cross here from the
 * 1-based automation side to the 0-based Worksheet. The workbook is held shared and the sheet by
 * raw pointer. Each change meant to show on screen is followed by workbookChanged; renaming and
 * pasting also mark the workbook modified.
 */
#include "servers/sheet/WorksheetObject.h"

#include "automation/AutomationError.h"
#include "servers/sheet/CellReference.h"
#include "servers/sheet/RangeObject.h"
#include "servers/sheet/SheetApplication.h"
#include "servers/sheet/SheetClipboard.h"
#include "servers/sheet/SheetNames.h"
#include "servers/sheet/Workbook.h"

namespace servers::sheet {

using automation::Arguments;
using automation::AutomationError;
using automation::Variant;

WorksheetObject::WorksheetObject(
    std::shared_ptr<SheetApplication> app, std::shared_ptr<Workbook> workbook, Worksheet *sheet)
    : SheetObject(std::move(app))
    , m_workbook(std::move(workbook))
    , m_sheet(sheet)
{ }

// Made for every sheet that is looked at (a name check reads every sheet's name), so nothing is set
// up per object.
const automation::MemberTable &WorksheetObject::members() const
{
    using automation::method;
    using automation::property;
    // Select is bound to the same method as Activate.
    static const automation::MemberTable table {
        property<&WorksheetObject::name, &WorksheetObject::rename>(QStringLiteral("Name")),
        property<&WorksheetObject::index>(QStringLiteral("Index")),
        property<&WorksheetObject::usedRange>(QStringLiteral("UsedRange")),
        method<&WorksheetObject::range>(QStringLiteral("Range"), 1, 2),
        method<&WorksheetObject::cells>(QStringLiteral("Cells"), 2, 2),
        // Destination (a range of this sheet) moves the selection there first; Link is not supported.
        method<&WorksheetObject::paste>(QStringLiteral("Paste"), 0, 1),
        method<&WorksheetObject::activate>(QStringLiteral("Activate"), 0, 1),
        method<&WorksheetObject::activate>(QStringLiteral("Select"), 0, 1),
    };
    return table;
}

QString WorksheetObject::name() const
{
    return m_sheet->name();
}

int WorksheetObject::index() const
{
    // indexOfSheet is 0-based; adding 1 gives the automation Index, so the first sheet is 1.
    return m_workbook->indexOfSheet(m_sheet) + 1;
}

automation::ObjectPtr WorksheetObject::usedRange()
{
    // Spans from A1 to the last used row and the widest row's last column. For example, 3 rows
    // whose widest has 4 cells give rows 0-2 and columns 0-3, which is A1:D3. An empty sheet still
    // yields A1 alone because both bounds clamp at 0.
    const CellArea used { 0, 0, std::max(0, m_sheet->rowCount() - 1), std::max(0, m_sheet->columnCount() - 1) };
    return std::make_shared<RangeObject>(m_app, m_workbook, m_sheet, used);
}

void WorksheetObject::activate()
{
    // Changing the active sheet does not mark the workbook modified; it only asks for a refresh.
    m_workbook->setActiveIndex(m_workbook->indexOfSheet(m_sheet));
    m_app->workbookChanged(*m_workbook);
}

void WorksheetObject::rename(const Variant &value)
{
    const QString name = value.toString();
    // Renaming to the identical name returns at once, with no check and no change notice. A change
    // of letter case alone still goes through sheetNameProblem, which is given this sheet's index.
    if (name == m_sheet->name())
        return;
    const QString problem = sheetNameProblem(name, *m_workbook, m_workbook->indexOfSheet(m_sheet));
    if (!problem.isEmpty())
        throw AutomationError(QStringLiteral("Cannot rename the sheet \"%1\": %2").arg(m_sheet->name(), problem));
    m_sheet->setName(name);
    m_workbook->setModified(true);
    m_app->workbookChanged(*m_workbook);
}

Variant WorksheetObject::range(const Arguments &args)
{
    const auto parse = [](const Variant &reference) {
        // Object arguments are parsed as empty text rather than read as ranges.
        const QString text = reference.isObject() ? QString() : reference.toString();
        const auto area = parseCellReference(text);
        if (!area) {
            throw AutomationError(
                QStringLiteral("\"%1\" is not a cell reference like \"A1\", \"B7\" or \"A1:C3\".").arg(text));
        }
        return *area;
    };
    CellArea area = parse(args.at(0));
    // A second reference gives the smallest area holding both. Range("C3", "A1") becomes rows 0-2
    // and columns 0-2, which is A1:C3.
    if (args.size() > 1 && !args.at(1).isMissing()) {
        const CellArea other = parse(args.at(1));
        area = CellArea { std::min(area.top, other.top), std::min(area.left, other.left),
            std::max(area.bottom, other.bottom), std::max(area.right, other.right) };
    }
    return automation::ObjectPtr(std::make_shared<RangeObject>(m_app, m_workbook, m_sheet, area));
}

Variant WorksheetObject::cells(const Arguments &args)
{
    const int row = args.at(0).toInt();
    const int column = args.at(1).toInt();
    // Bounds are checked on the 1-based values before conversion. Cells(1, 1) becomes the area
    // from 0,0 to 0,0.
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns) {
        throw AutomationError(QStringLiteral("Cells(%1, %2) lies outside the sheet (rows 1 to %3, columns 1 to %4).")
                                  .arg(row)
                                  .arg(column)
                                  .arg(kMaxRows)
                                  .arg(kMaxColumns));
    }
    const CellArea area { row - 1, column - 1, row - 1, column - 1 };
    return automation::ObjectPtr(std::make_shared<RangeObject>(m_app, m_workbook, m_sheet, area));
}

Variant WorksheetObject::paste(const Arguments &args)
{
    if (!args.isEmpty() && !args.at(0).isMissing()) {
        const auto destination
            = args.at(0).isObject() ? std::dynamic_pointer_cast<RangeObject>(args.at(0).toObject()) : nullptr;
        // Only a RangeObject on this very sheet, compared by address, is accepted. A range on
        // another sheet or a non-range fails before anything is pasted.
        if (!destination || &destination->sheet() != m_sheet)
            throw AutomationError(
                QStringLiteral("Paste: Destination must be a range of the sheet \"%1\".").arg(m_sheet->name()));
        // The destination's top-left cell becomes the selection, which pasteClipboardAtSelection
        // uses as its anchor. The selection stays moved afterwards.
        m_sheet->select(destination->area().top, destination->area().left);
    }
    pasteClipboardAtSelection(*m_sheet);
    // The workbook is marked modified after every paste call that returns.
    m_workbook->setModified(true);
    m_app->workbookChanged(*m_workbook);
    return Variant();
}

} // namespace servers::sheet
