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

namespace {
WorksheetObject &of(automation::DispatchObject &self)
{
    return static_cast<WorksheetObject &>(self);
}
} // namespace

WorksheetObject::WorksheetObject(
    std::shared_ptr<SheetApplication> app, std::shared_ptr<Workbook> workbook, Worksheet *sheet)
    : SheetObject(std::move(app))
    , m_workbook(std::move(workbook))
    , m_sheet(sheet)
{
    // Made for every sheet that is looked at (a name check reads every sheet's name): the members
    // come from one table instead of being registered each time.
    useSharedMembers(sharedMembers());
}

const automation::DispatchObject::SharedMembers &WorksheetObject::sharedMembers()
{
    static const SharedMembers members {
        { QStringLiteral("Name"),
            [](DispatchObject &self, const Arguments &) { return Variant(of(self).m_sheet->name()); },
            [](DispatchObject &self, const Arguments &, const Variant &value) { of(self).rename(value.toString()); } },
        { QStringLiteral("Index"),
            [](DispatchObject &self, const Arguments &) {
                WorksheetObject &sheet = of(self);
                return Variant(sheet.m_workbook->indexOfSheet(sheet.m_sheet) + 1);
            } },
        { QStringLiteral("UsedRange"),
            [](DispatchObject &self, const Arguments &) {
                WorksheetObject &sheet = of(self);
                const CellArea used { 0, 0, std::max(0, sheet.m_sheet->rowCount() - 1),
                    std::max(0, sheet.m_sheet->columnCount() - 1) };
                return Variant(automation::ObjectPtr(
                    std::make_shared<RangeObject>(sheet.m_app, sheet.m_workbook, sheet.m_sheet, used)));
            } },
        { QStringLiteral("Range"), [](DispatchObject &self, const Arguments &args) { return of(self).range(args); } },
        { QStringLiteral("Cells"), [](DispatchObject &self, const Arguments &args) { return of(self).cells(args); } },
        { QStringLiteral("Paste"), [](DispatchObject &self, const Arguments &args) { return of(self).paste(args); } },
        { QStringLiteral("Activate"),
            [](DispatchObject &self, const Arguments &args) {
                return of(self).activate(QStringLiteral("Activate"), args);
            } },
        { QStringLiteral("Select"),
            [](DispatchObject &self, const Arguments &args) {
                return of(self).activate(QStringLiteral("Select"), args);
            } },
    };
    return members;
}

Variant WorksheetObject::activate(const QString &member, const Arguments &args)
{
    expectArguments(member, args, 0, 1);
    m_workbook->setActiveIndex(m_workbook->indexOfSheet(m_sheet));
    m_app->workbookChanged(*m_workbook);
    return Variant();
}

void WorksheetObject::rename(const QString &name)
{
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
    expectArguments(QStringLiteral("Range"), args, 1, 2);
    const auto parse = [](const Variant &reference) {
        const QString text = reference.isObject() ? QString() : reference.toString();
        const auto area = parseCellReference(text);
        if (!area) {
            throw AutomationError(
                QStringLiteral("\"%1\" is not a cell reference like \"A1\", \"B7\" or \"A1:C3\".").arg(text));
        }
        return *area;
    };
    CellArea area = parse(args.at(0));
    if (args.size() > 1 && !args.at(1).isMissing()) {
        const CellArea other = parse(args.at(1));
        area = CellArea { std::min(area.top, other.top), std::min(area.left, other.left),
            std::max(area.bottom, other.bottom), std::max(area.right, other.right) };
    }
    return automation::ObjectPtr(std::make_shared<RangeObject>(m_app, m_workbook, m_sheet, area));
}

Variant WorksheetObject::cells(const Arguments &args)
{
    expectArguments(QStringLiteral("Cells"), args, 2, 2);
    const int row = args.at(0).toInt();
    const int column = args.at(1).toInt();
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
    // Destination (a range of this sheet) moves the selection there first; Link is not supported.
    expectArguments(QStringLiteral("Paste"), args, 0, 1);
    if (!args.isEmpty() && !args.at(0).isMissing()) {
        const auto destination
            = args.at(0).isObject() ? std::dynamic_pointer_cast<RangeObject>(args.at(0).toObject()) : nullptr;
        if (!destination || &destination->sheet() != m_sheet)
            throw AutomationError(
                QStringLiteral("Paste: Destination must be a range of the sheet \"%1\".").arg(m_sheet->name()));
        m_sheet->select(destination->area().top, destination->area().left);
    }
    pasteClipboardAtSelection(*m_sheet);
    m_workbook->setModified(true);
    m_app->workbookChanged(*m_workbook);
    return Variant();
}

} // namespace servers::sheet
