/*
 * Implements the Worksheet operations that do more than forward to the cell store: counting
 * non-empty cells, writing a grid row by row, and moving the selection.
 */
#include "servers/sheet/Worksheet.h"

namespace servers::sheet {

Worksheet::Worksheet(QString name)
    : m_name(std::move(name))
{ }

qint64 Worksheet::cellCount() const
{
    qint64 count = 0;
    for (int r = 0; r < rowCount(); ++r) {
        for (const QUtf8StringView text : m_cells.cells(r))
            count += text.isEmpty() ? 0 : 1;
    }
    return count;
}

void Worksheet::writeGrid(int row, int column, const QList<QStringList> &grid)
{
    for (int r = 0; r < grid.size(); ++r) {
        const QStringList &cells = grid.at(r);
        // A row wholly below the used rows that starts at column 0 is set whole. Any other row is
        // overwritten from `column` on, so the cells to its left are kept.
        if (column == 0 && row + r >= rowCount())
            setRow(row + r, cells);
        else
            writeCells(row + r, column, cells);
    }
}

void Worksheet::select(int row, int column)
{
    // Negative coordinates clamp to 0; no upper bound is applied here.
    m_selectedRow = std::max(0, row);
    m_selectedColumn = std::max(0, column);
}

} // namespace servers::sheet
