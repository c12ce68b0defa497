#pragma once

#include "servers/sheet/CellReference.h"
#include "servers/sheet/SheetObject.h"

namespace servers::sheet {

// A rectangle of cells on a sheet: Select, Copy, Value, Row, Column, Count, Rows, Columns, Address.
class RangeObject final : public SheetObject
{
public:
    // What Count counts: the range's cells, or (as its Rows or Columns) its rows or columns.
    enum class Counting { Cells, Rows, Columns };

    RangeObject(std::shared_ptr<SheetApplication> app, std::shared_ptr<Workbook> workbook, Worksheet *sheet,
        CellArea area, Counting counting = Counting::Cells);

    QString typeName() const override { return QStringLiteral("Range"); }

    Worksheet &sheet() const { return *m_sheet; }
    const CellArea &area() const { return m_area; }

private:
    const automation::MemberTable &members() const override;
    void select();
    void copy();
    QString value() const;
    void setValue(const automation::Variant &text);
    int row() const { return m_area.top + 1; }
    int column() const { return m_area.left + 1; }
    automation::Variant count() const;
    automation::ObjectPtr rows() const;
    automation::ObjectPtr columns() const;
    QString address() const;
    void requireOneCell(const QString &member) const;

    std::shared_ptr<Workbook> m_workbook;
    Worksheet *m_sheet;
    CellArea m_area;
    Counting m_counting;
};

} // namespace servers::sheet
