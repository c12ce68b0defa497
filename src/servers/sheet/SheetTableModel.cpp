/*
 * Exposes one worksheet to a table view as a QAbstractTableModel. `measure` derives the row and
 * column counts from the sheet's size, the grid minimums, the selected cell and the picture
 * anchors. `reload` wraps that in a model reset, while `update` announces the growth or shrinkage
 * and then marks every cell changed. `data` reads cells straight from the sheet, and edits go to
 * the cell writer callback; without one the cells are read-only.
 */
#include "servers/sheet/SheetTableModel.h"

#include "servers/sheet/CellText.h"
#include "servers/sheet/TextOverflow.h"
#include "servers/sheet/Worksheet.h"

#include <algorithm>

namespace servers::sheet {

SheetTableModel::SheetTableModel(const Worksheet &sheet, QObject *parent)
    : QAbstractTableModel(parent)
    , m_sheet(sheet)
{
    measure();
}

void SheetTableModel::reload()
{
    // `measure` sits between the reset calls so views never see the new counts before the reset
    // starts.
    beginResetModel();
    measure();
    endResetModel();
}

void SheetTableModel::update()
{
    const int oldRows = m_rows;
    const int oldColumns = m_columns;
    measure();
    const int newRows = m_rows;
    const int newColumns = m_columns;
    // Announce the change in two steps, so that the views see consistent counts at each signal.
    m_rows = oldRows;
    m_columns = oldColumns;
    if (newRows > oldRows) {
        beginInsertRows(QModelIndex(), oldRows, newRows - 1);
        m_rows = newRows;
        endInsertRows();
    } else if (newRows < oldRows) {
        beginRemoveRows(QModelIndex(), newRows, oldRows - 1);
        m_rows = newRows;
        endRemoveRows();
    }
    // Columns are announced after rows, so the row signals still see the old column count.
    if (newColumns > oldColumns) {
        beginInsertColumns(QModelIndex(), oldColumns, newColumns - 1);
        m_columns = newColumns;
        endInsertColumns();
    } else if (newColumns < oldColumns) {
        beginRemoveColumns(QModelIndex(), newColumns, oldColumns - 1);
        m_columns = newColumns;
        endRemoveColumns();
    }
    // Both counts are at least the minimums, so the bottom-right index is always valid.
    emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
}

void SheetTableModel::measure()
{
    m_rows = std::max(kMinimumRows, m_sheet.rowCount());
    m_columns = std::max(kMinimumColumns, m_sheet.columnCount());
    // The selected cell is shown too; a paste leaves it just below the used rows.
    m_rows = std::max(m_rows, m_sheet.selectedRow() + 1);
    m_columns = std::max(m_columns, m_sheet.selectedColumn() + 1);
    // The cell each picture is anchored at falls inside the grid.
    for (const AnchoredPicture &picture : m_sheet.pictures()) {
        m_rows = std::max(m_rows, picture.row + 1);
        m_columns = std::max(m_columns, picture.column + 1);
    }
}

int SheetTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int SheetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant SheetTableModel::data(const QModelIndex &index, int role) const
{
    // `checkIndex` rejects invalid, child or foreign-model indexes before any cell is read.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return m_sheet.cell(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        // Only `TextPlacement::Left` aligns left; every other placement aligns right. All cells
        // are vertically centered.
        const Qt::Alignment horizontal = placementOf(m_sheet.cell(index.row(), index.column())) == TextPlacement::Left
            ? Qt::AlignLeft
            : Qt::AlignRight;
        return int(horizontal | Qt::AlignVCenter);
    }
    default: return QVariant();
    }
}

Qt::ItemFlags SheetTableModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Cells become editable only once a writer is set.
    return m_writer ? flags | Qt::ItemIsEditable : flags;
}

bool SheetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_writer || role != Qt::EditRole
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    const QString text = value.toString();
    // If the text is unchanged, the writer is never called, yet the edit is still reported as
    // accepted.
    if (text == m_sheet.cell(index.row(), index.column()))
        return true; // an edit that changes nothing is no step to undo
    // The counts are not re-measured here; an `update` or `reload` has to follow.
    m_writer(index.row(), index.column(), text);
    return true;
}

QVariant SheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole || section < 0)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return columnLetters(section);
    // Sections are 0-based, so section 0 shows as row "1".
    return QString::number(section + 1);
}

} // namespace servers::sheet
