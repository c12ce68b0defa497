#pragma once

#include <QAbstractTableModel>

#include <functional>

namespace servers::sheet {

class Worksheet;

// A table over one worksheet for the result window's grid; edits go to the cell writer. It does no per-row work, so a
// sheet of a million rows opens at once. The grid is at least 26 columns by 100 rows, like an empty
// spreadsheet, and always covers the used cells, the selected cell and the cells that pictures are anchored at.
class SheetTableModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SheetTableModel)

public:
    static constexpr int kMinimumRows = 100;
    static constexpr int kMinimumColumns = 26;

    explicit SheetTableModel(const Worksheet &sheet, QObject *parent = nullptr);

    const Worksheet &sheet() const { return m_sheet; }

    // Receives what the user typed into a cell (row, column, text); without one the table is read-only.
    using CellWriter = std::function<void(int row, int column, const QString &text)>;
    void setCellWriter(CellWriter writer) { m_writer = std::move(writer); }

    // The worksheet changed: the grid is read anew.
    void reload();
    // The worksheet changed: rows and columns that came or went are announced and the cells
    // shown are read again, without a reset, so the view keeps its place and selection.
    void update();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // The cell's text; numbers that a spreadsheet keeps as numbers and right-to-left text are aligned right.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Hands an edit to the cell writer.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Column letters A, B, ... AA across the top and row numbers 1, 2, 3 down the side.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void measure();

    const Worksheet &m_sheet;
    int m_rows = kMinimumRows;
    int m_columns = kMinimumColumns;
    CellWriter m_writer;
};

} // namespace servers::sheet
