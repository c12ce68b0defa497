#include "servers/sheet/Worksheet.h"

namespace servers::sheet {

namespace {
const QStringList kEmptyRow;
}

Worksheet::Worksheet(QString name)
    : m_name(std::move(name))
{ }

qint64 Worksheet::cellCount() const
{
    qint64 count = 0;
    for (const QStringList &cells : m_rows) {
        for (const QString &text : cells)
            count += text.isEmpty() ? 0 : 1;
    }
    return count;
}

QString Worksheet::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0)
        return QString();
    const QStringList &cells = m_rows[static_cast<size_t>(row)];
    return column < cells.size() ? cells.at(column) : QString();
}

void Worksheet::setCell(int row, int column, const QString &text)
{
    if (row < 0 || column < 0)
        return;
    if (row >= rowCount()) {
        if (text.isEmpty())
            return;
        m_rows.resize(static_cast<size_t>(row) + 1);
    }
    QStringList &cells = m_rows[static_cast<size_t>(row)];
    if (column >= cells.size()) {
        if (text.isEmpty())
            return;
        cells.resize(column + 1);
    }
    cells[column] = text;
    m_columnCount = std::max(m_columnCount, static_cast<int>(cells.size()));
}

const QStringList &Worksheet::row(int row) const
{
    if (row < 0 || row >= rowCount())
        return kEmptyRow;
    return m_rows[static_cast<size_t>(row)];
}

void Worksheet::setRow(int row, QStringList cells)
{
    if (row < 0)
        return;
    if (row >= rowCount())
        m_rows.resize(static_cast<size_t>(row) + 1);
    m_columnCount = std::max(m_columnCount, static_cast<int>(cells.size()));
    m_rows[static_cast<size_t>(row)] = std::move(cells);
}

void Worksheet::writeGrid(int row, int column, const QList<QStringList> &grid)
{
    for (int r = 0; r < grid.size(); ++r) {
        const QStringList &cells = grid.at(r);
        if (column == 0 && row + r >= rowCount()) {
            setRow(row + r, cells);
            continue;
        }
        for (int c = 0; c < cells.size(); ++c)
            setCell(row + r, column + c, cells.at(c));
    }
}

void Worksheet::select(int row, int column)
{
    m_selectedRow = std::max(0, row);
    m_selectedColumn = std::max(0, column);
}

} // namespace servers::sheet
