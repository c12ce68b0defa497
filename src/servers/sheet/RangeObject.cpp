#include "servers/sheet/RangeObject.h"

#include "automation/AutomationError.h"
#include "servers/sheet/SheetApplication.h"
#include "servers/sheet/SheetClipboard.h"
#include "servers/sheet/Workbook.h"

#include <limits>

namespace servers::sheet {

using automation::Arguments;
using automation::Variant;

RangeObject::RangeObject(std::shared_ptr<SheetApplication> app, std::shared_ptr<Workbook> workbook, Worksheet *sheet,
    CellArea area, Counting counting)
    : SheetObject(std::move(app))
    , m_workbook(std::move(workbook))
    , m_sheet(sheet)
    , m_area(area)
    , m_counting(counting)
{
    addMethod(QStringLiteral("Select"), [this](const Arguments &args) {
        expectArguments(QStringLiteral("Select"), args, 0, 0);
        m_sheet->select(m_area.top, m_area.left);
        m_app->workbookChanged(*m_workbook);
        return Variant();
    });
    addMethod(QStringLiteral("Copy"), [this](const Arguments &args) {
        expectArguments(QStringLiteral("Copy"), args, 0, 0);
        copyCellsToClipboard(cellsOf(*m_sheet, m_area));
        return Variant();
    });
    const auto value = [this](const Arguments &) {
        requireOneCell(QStringLiteral("Value"));
        return Variant(m_sheet->cell(m_area.top, m_area.left));
    };
    addProperty(QStringLiteral("Value"), value, [this](const Arguments &, const Variant &text) {
        requireOneCell(QStringLiteral("Value"));
        m_sheet->setCell(m_area.top, m_area.left, text.toString());
        m_workbook->setModified(true);
        m_app->workbookChanged(*m_workbook);
    });
    addProperty(QStringLiteral("Text"), value);
    addProperty(QString(), value);
    addProperty(QStringLiteral("Row"), [this](const Arguments &) { return Variant(m_area.top + 1); });
    addProperty(QStringLiteral("Column"), [this](const Arguments &) { return Variant(m_area.left + 1); });
    addProperty(QStringLiteral("Count"), [this](const Arguments &) {
        switch (m_counting) {
        case Counting::Rows: return Variant(m_area.rowCount());
        case Counting::Columns: return Variant(m_area.columnCount());
        case Counting::Cells: break;
        }
        const qint64 cells = qint64(m_area.rowCount()) * m_area.columnCount();
        return cells <= std::numeric_limits<int>::max() ? Variant(static_cast<int>(cells))
                                                        : Variant(static_cast<double>(cells));
    });
    addProperty(QStringLiteral("Rows"), [this](const Arguments &) {
        return Variant(
            automation::ObjectPtr(std::make_shared<RangeObject>(m_app, m_workbook, m_sheet, m_area, Counting::Rows)));
    });
    addProperty(QStringLiteral("Columns"), [this](const Arguments &) {
        return Variant(automation::ObjectPtr(
            std::make_shared<RangeObject>(m_app, m_workbook, m_sheet, m_area, Counting::Columns)));
    });
    addProperty(QStringLiteral("Address"), [this](const Arguments &) {
        const QString first = cellName(m_area.top, m_area.left);
        const QString last = cellName(m_area.bottom, m_area.right);
        return Variant(first == last ? first : first + u':' + last);
    });
}

void RangeObject::requireOneCell(const QString &member) const
{
    if (m_area.rowCount() != 1 || m_area.columnCount() != 1) {
        throw automation::AutomationError(
            QStringLiteral("The %1 of a range of several cells (%2:%3) is not supported; use one cell.")
                .arg(member, cellName(m_area.top, m_area.left), cellName(m_area.bottom, m_area.right)));
    }
}

} // namespace servers::sheet
