/*
 * Gives automation clients access to a rectangle of a worksheet through a table of named methods
 * and properties. The object holds shared pointers to the application and the workbook, plus a
 * plain pointer to the sheet. Value reads and writes touch only the top-left cell, after
 * requireOneCell has confirmed that the area is one cell. A write marks the workbook modified and
 * notifies the application. Rows and Columns return new objects over the same area that differ
 * only in what Count reports.
 */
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
{ }

const automation::MemberTable &RangeObject::members() const
{
    using automation::method;
    using automation::property;
    // Built once and shared by every instance. Text and the unnamed entry use the same getter as
    // Value, but without a setter.
    static const automation::MemberTable table {
        method<&RangeObject::select>(QStringLiteral("Select")),
        method<&RangeObject::copy>(QStringLiteral("Copy")),
        property<&RangeObject::value, &RangeObject::setValue>(QStringLiteral("Value")),
        property<&RangeObject::value>(QStringLiteral("Text")),
        property<&RangeObject::value>(QString()),
        property<&RangeObject::row>(QStringLiteral("Row")),
        property<&RangeObject::column>(QStringLiteral("Column")),
        property<&RangeObject::count>(QStringLiteral("Count")),
        property<&RangeObject::rows>(QStringLiteral("Rows")),
        property<&RangeObject::columns>(QStringLiteral("Columns")),
        property<&RangeObject::address>(QStringLiteral("Address")),
    };
    return table;
}

void RangeObject::select()
{
    // Selecting moves the sheet's selection to the top-left cell only; workbookChanged lets the
    // application bring its windows up to date.
    m_sheet->select(m_area.top, m_area.left);
    m_app->workbookChanged(*m_workbook);
}

void RangeObject::copy()
{
    copyAreaToClipboard(*m_sheet, m_area);
}

QString RangeObject::value() const
{
    requireOneCell(QStringLiteral("Value"));
    return m_sheet->cell(m_area.top, m_area.left);
}

void RangeObject::setValue(const Variant &text)
{
    requireOneCell(QStringLiteral("Value"));
    m_sheet->setCell(m_area.top, m_area.left, text.toString());
    // The modified flag is set before the notice, so anything that reacts to the change already
    // sees it.
    m_workbook->setModified(true);
    m_app->workbookChanged(*m_workbook);
}

Variant RangeObject::count() const
{
    switch (m_counting) {
    case Counting::Rows: return Variant(m_area.rowCount());
    case Counting::Columns: return Variant(m_area.columnCount());
    case Counting::Cells: break;
    }
    // The product is taken in 64 bits, e.g. 100000 rows × 30000 columns = 3,000,000,000 exceeds
    // 2,147,483,647 and is returned as a double.
    const qint64 cells = qint64(m_area.rowCount()) * m_area.columnCount();
    return cells <= std::numeric_limits<int>::max() ? Variant(static_cast<int>(cells))
                                                    : Variant(static_cast<double>(cells));
}

automation::ObjectPtr RangeObject::rows() const
{
    // The new object shares the application, workbook, sheet and area; only the counting mode
    // differs.
    return std::make_shared<RangeObject>(m_app, m_workbook, m_sheet, m_area, Counting::Rows);
}

automation::ObjectPtr RangeObject::columns() const
{
    return std::make_shared<RangeObject>(m_app, m_workbook, m_sheet, m_area, Counting::Columns);
}

QString RangeObject::address() const
{
    const QString first = cellName(m_area.top, m_area.left);
    const QString last = cellName(m_area.bottom, m_area.right);
    // A single cell is named alone, e.g. "B2"; a larger area as "A1:C3".
    return first == last ? first : first + u':' + last;
}

void RangeObject::requireOneCell(const QString &member) const
{
    // Value on A1:B2, for instance, throws with a message naming A1:B2.
    if (m_area.rowCount() != 1 || m_area.columnCount() != 1) {
        throw automation::AutomationError(
            QStringLiteral("The %1 of a range of several cells (%2:%3) is not supported; use one cell.")
                .arg(member, cellName(m_area.top, m_area.left), cellName(m_area.bottom, m_area.right)));
    }
}

} // namespace servers::sheet
