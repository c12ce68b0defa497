#pragma once

#include "platform/Content.h"
#include "servers/sheet/CellStore.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace servers::sheet {

// The row height that pasting assumes when it moves rows below a picture, so that a picture of
// height h covers ceil(h / kRowHeightPixels) rows.
inline constexpr int kRowHeightPixels = 20;

// A picture placed with its top-left corner on a cell.
struct AnchoredPicture
{
    int row = 0; // 0-based
    int column = 0; // 0-based
    platform::Picture picture;
};

// One sheet: cells stored row by row as UTF-8 (a row holds only up to its last used cell; see
// CellStore), pictures anchored at cells, and the selection. Rows and columns are 0-based here; the automation
// objects translate from the 1-based "A1" world.
class Worksheet final
{
public:
    explicit Worksheet(QString name);

    const QString &name() const { return m_name; }
    // Renames without checking; the naming rules are checked by the caller.
    void setName(const QString &name) { m_name = name; }

    // Rows up to the last one that holds a cell (empty rows below the last are not counted).
    int rowCount() const { return m_cells.rowCount(); }
    // The widest row's cell count.
    int columnCount() const { return m_cells.columnCount(); }
    // Number of non-empty cells.
    qint64 cellCount() const;

    QString cell(int row, int column) const { return m_cells.cell(row, column); }
    void setCell(int row, int column, const QString &text) { m_cells.setCell(row, column, text); }
    // The cells of a row, from column 0 to its last used cell (empty outside the used rows).
    QStringList row(int row) const { return m_cells.row(row); }
    // The same cells as UTF-8 views, valid until the sheet next changes; for writers that go
    // through every cell.
    CellStore::RowCells rowCells(int row) const { return m_cells.cells(row); }
    // Replaces a row's cells starting at column 0.
    void setRow(int row, const QStringList &cells) { m_cells.setRow(row, cells); }
    // Overwrites a row's cells from `column` on; empty cells past the row's end store nothing.
    void writeCells(int row, int column, const QStringList &cells) { m_cells.writeCells(row, column, cells); }
    // Writes a grid with its top-left at (row, column).
    void writeGrid(int row, int column, const QList<QStringList> &grid);
    // The cell text itself, for reading files and for copies that share it with this sheet.
    CellStore &cellStore() { return m_cells; }
    const CellStore &cellStore() const { return m_cells; }

    const std::vector<AnchoredPicture> &pictures() const { return m_pictures; }
    void addPicture(AnchoredPicture picture) { m_pictures.push_back(std::move(picture)); }

    // The selected cell, 0-based.
    int selectedRow() const { return m_selectedRow; }
    int selectedColumn() const { return m_selectedColumn; }
    void select(int row, int column);

private:
    QString m_name;
    CellStore m_cells;
    std::vector<AnchoredPicture> m_pictures;
    int m_selectedRow = 0;
    int m_selectedColumn = 0;
};

} // namespace servers::sheet
