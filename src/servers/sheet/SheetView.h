#pragma once

#include "servers/sheet/TextOverflow.h"

#include <QPixmap>
#include <QTableView>

#include <vector>

namespace servers::sheet {

class Worksheet;

// The grid of the result window, drawn as spreadsheets draw it: long text runs on over empty cells
// beside it, rows have one height (so a million rows cost nothing), and the sheet's pictures lie over
// the cells they are anchored at, scaled down when larger than the view. The keyboard moves are the
// ones spreadsheet users know (Ctrl+arrow to the edge of a block of data, Ctrl+Home, Ctrl+End).
// Typing replaces the current cell, F2 or a double-click edit it in place; Enter and Tab move on.
class SheetView final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SheetView)

public:
    explicit SheetView(QWidget *parent = nullptr);

    // The sheet shown (nullptr: none); its cells are read for drawing and moving, its pictures drawn.
    // Call again when its pictures changed.
    void setSheet(const Worksheet *sheet);
    const Worksheet *sheet() const { return m_sheet; }

    // Where picture `index` of the sheet is drawn, in viewport coordinates (empty when unknown).
    QRect pictureRect(int index);

    // The columns over which the text of cell (row, column) is drawn now, as the view lays out the
    // visible part of that row; column -1 when the cell is empty or not in view.
    TextRun textRun(int row, int column) const;

    // The widest text of a column among the rows in view and a sample of the others, in pixels,
    // no wider than the view: what a double-click on the header's border fits the column to.
    int sizeHintForColumn(int column) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex &index, const QEvent *event = nullptr) const override;

private:
    struct ShownPicture
    {
        bool decoded = false;
        QPixmap pixmap; // as decoded; null when the data is not a picture
        QPixmap scaled; // cached for the last size drawn
    };

    std::vector<TextRun> layoutVisibleRow(int row, int firstColumn, int lastColumn) const;
    int textWidth(const QString &shown) const;
    QRect cellRect(int row, int column) const;
    void paintRow(QPainter &painter, int row, int firstColumn, int lastColumn, const QRect &dirty);
    void paintPictures(QPainter &painter, const QRect &dirty);
    QModelIndex blockEdge(CursorAction action) const;
    void moveCurrent(CursorAction action);
    const ShownPicture &decoded(int index);
    QSize displaySize(int index);

    const Worksheet *m_sheet = nullptr;
    std::vector<ShownPicture> m_pictures;
};

} // namespace servers::sheet
