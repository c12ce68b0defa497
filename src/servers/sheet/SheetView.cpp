#include "servers/sheet/SheetView.h"

#include "servers/sheet/Worksheet.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace servers::sheet {

namespace {
// Space between a cell's border and its text.
constexpr int kTextPadding = 3;
// How far beyond the view a cell may lie whose text still runs into it.
constexpr int kOverflowReach = 64;
// Rows besides the visible ones that fitting a column's width looks at.
constexpr int kFitHeadRows = 200;
constexpr int kFitSampleRows = 1000;

const QColor kGridColor(0xd4, 0xd4, 0xd4);
const QColor kCutMarkColor(0xc0, 0x30, 0x30);
} // namespace

SheetView::SheetView(QWidget *parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("sheetView"));
    setWordWrap(false);
    setShowGrid(false); // drawn here, so that text running over a cell hides its border
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Fixed, uniform row heights: the header then keeps no per-row state and never measures contents.
    QHeaderView *rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // The height the server assumes when it places rows below a pasted picture.
    rows->setDefaultSectionSize(kRowHeightPixels);
    rows->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setDefaultSectionSize(80);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

void SheetView::setSheet(const Worksheet *sheet)
{
    // Pictures are only ever added to a sheet: the ones already decoded stay valid.
    if (sheet != m_sheet)
        m_pictures.clear();
    m_sheet = sheet;
    if (m_sheet)
        m_pictures.resize(m_sheet->pictures().size());
    viewport()->update();
}

int SheetView::textWidth(const QString &shown) const
{
    return fontMetrics().horizontalAdvance(shown) + 2 * kTextPadding + 1;
}

QRect SheetView::cellRect(int row, int column) const
{
    return QRect(columnViewportPosition(column), rowViewportPosition(row), columnWidth(column), rowHeight(row));
}

std::vector<TextRun> SheetView::layoutVisibleRow(int row, int firstColumn, int lastColumn) const
{
    const int columns = model() ? model()->columnCount() : 0;
    RowCells cells;
    // Reach out to the nearest filled cell on either side: its text may run into the view.
    cells.from = firstColumn;
    for (int c = firstColumn - 1; c >= std::max(0, firstColumn - kOverflowReach); --c) {
        if (!m_sheet->cell(row, c).isEmpty()) {
            cells.from = c;
            break;
        }
    }
    cells.to = lastColumn;
    for (int c = lastColumn + 1; c < std::min(columns, lastColumn + 1 + kOverflowReach); ++c) {
        if (!m_sheet->cell(row, c).isEmpty()) {
            cells.to = c;
            break;
        }
    }
    cells.text = [this, row](int column) { return m_sheet->cell(row, column); };
    cells.width = [this](int column) { return columnWidth(column); };
    cells.measure = [this](const QString &shown) { return textWidth(shown); };
    return layoutRow(cells);
}

TextRun SheetView::textRun(int row, int column) const
{
    if (!m_sheet || !model())
        return TextRun();
    const int firstColumn = std::max(0, columnAt(0));
    int lastColumn = columnAt(viewport()->width() - 1);
    if (lastColumn < 0)
        lastColumn = model()->columnCount() - 1;
    for (const TextRun &run : layoutVisibleRow(row, firstColumn, lastColumn)) {
        if (run.column == column)
            return run;
    }
    return TextRun();
}

void SheetView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    painter.fillRect(dirty, palette().base());
    if (!m_sheet || !model() || model()->rowCount() == 0 || model()->columnCount() == 0)
        return;
    const int firstRow = rowAt(dirty.top());
    const int firstColumn = columnAt(dirty.left());
    if (firstRow < 0 || firstColumn < 0)
        return;
    int lastRow = rowAt(dirty.bottom());
    if (lastRow < 0)
        lastRow = model()->rowCount() - 1;
    int lastColumn = columnAt(dirty.right());
    if (lastColumn < 0)
        lastColumn = model()->columnCount() - 1;

    // Selected cells are tinted; the text stays readable in its own colour.
    QColor tint = palette().color(QPalette::Highlight);
    tint.setAlpha(60);
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        const int top = std::max(range.top(), firstRow);
        const int bottom = std::min(range.bottom(), lastRow);
        const int left = std::max(range.left(), firstColumn);
        const int right = std::min(range.right(), lastColumn);
        if (top <= bottom && left <= right)
            painter.fillRect(cellRect(top, left).united(cellRect(bottom, right)), tint);
    }

    for (int row = firstRow; row <= lastRow; ++row)
        paintRow(painter, row, firstColumn, lastColumn, dirty);

    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() >= firstRow && current.row() <= lastRow && current.column() >= firstColumn
        && current.column() <= lastColumn) {
        painter.setClipping(false);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cellRect(current.row(), current.column()).adjusted(0, 0, -1, -1));
    }
    paintPictures(painter, dirty);
}

void SheetView::paintRow(QPainter &painter, int row, int firstColumn, int lastColumn, const QRect &dirty)
{
    const std::vector<TextRun> runs = layoutVisibleRow(row, firstColumn, lastColumn);
    const int top = rowViewportPosition(row);
    const int bottom = top + rowHeight(row) - 1;

    painter.setClipping(false);
    painter.setPen(kGridColor);
    const int left = columnViewportPosition(firstColumn);
    const int right = columnViewportPosition(lastColumn) + columnWidth(lastColumn) - 1;
    painter.drawLine(left, bottom, right, bottom);
    // A cell's right border is hidden where one text runs on over both cells.
    auto run = runs.begin();
    for (int column = firstColumn; column <= lastColumn; ++column) {
        while (run != runs.end() && run->last < column)
            ++run;
        if (run != runs.end() && run->first <= column && column < run->last)
            continue;
        const int x = columnViewportPosition(column) + columnWidth(column) - 1;
        painter.drawLine(x, top, x, bottom);
    }

    painter.setPen(palette().color(QPalette::Text));
    for (const TextRun &textRun : runs) {
        if (textRun.last < firstColumn || textRun.first > lastColumn)
            continue;
        const QRect area = cellRect(row, textRun.first).united(cellRect(row, textRun.last)).adjusted(0, 0, -1, -1);
        painter.setClipRect(area.intersected(dirty));
        const QRect textArea = area.adjusted(kTextPadding, 0, -kTextPadding, 0);
        if (textRun.placement == TextPlacement::Number) {
            painter.drawText(
                textArea, Qt::AlignRight | Qt::AlignVCenter, textRun.cut ? QStringLiteral("###") : textRun.text);
            continue;
        }
        const Qt::Alignment alignment = textRun.placement == TextPlacement::Right ? Qt::AlignRight : Qt::AlignLeft;
        painter.drawText(textArea, alignment | Qt::AlignVCenter, textRun.text);
        if (textRun.cut) {
            // A small mark at the cut edge says there is more than the cell shows.
            const int x = textRun.placement == TextPlacement::Right ? area.left() + 1 : area.right() - 4;
            const int y = area.center().y();
            const QPoint tip(textRun.placement == TextPlacement::Right ? x : x + 3, y);
            const int back = textRun.placement == TextPlacement::Right ? x + 3 : x;
            const QPoint mark[] = { QPoint(back, y - 3), tip, QPoint(back, y + 3) };
            painter.setPen(kCutMarkColor);
            painter.setBrush(kCutMarkColor);
            painter.drawPolygon(mark, 3);
            painter.setPen(palette().color(QPalette::Text));
            painter.setBrush(Qt::NoBrush);
        }
    }
    painter.setClipping(false);
}

int SheetView::sizeHintForColumn(int column) const
{
    if (!m_sheet || !model() || column < 0 || column >= model()->columnCount())
        return -1;
    int widest = 0;
    const auto measureRow = [&](int row) {
        const QString text = m_sheet->cell(row, column);
        if (!text.isEmpty())
            widest = std::max(widest, textWidth(shownText(text)));
    };
    const int rows = m_sheet->rowCount();
    const int firstVisible = std::max(0, rowAt(0));
    int lastVisible = rowAt(viewport()->height() - 1);
    if (lastVisible < 0)
        lastVisible = rows - 1;
    for (int row = firstVisible; row <= std::min(lastVisible, rows - 1); ++row)
        measureRow(row);
    for (int row = 0; row < std::min(rows, kFitHeadRows); ++row)
        measureRow(row);
    // The rest by an even sample, so a million rows fit as fast as a hundred.
    if (rows > kFitHeadRows) {
        const qint64 step = std::max<qint64>(1, (rows - kFitHeadRows) / kFitSampleRows);
        for (qint64 row = kFitHeadRows; row < rows; row += step)
            measureRow(static_cast<int>(row));
    }
    if (widest == 0)
        return horizontalHeader()->defaultSectionSize();
    return std::min(widest, std::max(viewport()->width(), horizontalHeader()->defaultSectionSize()));
}

QModelIndex SheetView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if (!m_sheet || !model() || !current.isValid())
        return QTableView::moveCursor(action, modifiers);
    const bool control = modifiers & Qt::ControlModifier;
    switch (action) {
    case MoveUp:
    case MoveDown:
    case MoveLeft:
    case MoveRight:
        if (control)
            return blockEdge(action);
        break;
    case MoveHome: return model()->index(control ? 0 : current.row(), 0);
    case MoveEnd: {
        if (control) {
            // The last used row and column, as far as the sheet has any.
            return model()->index(std::max(0, m_sheet->rowCount() - 1), std::max(0, m_sheet->columnCount() - 1));
        }
        int last = m_sheet->columnCount() - 1;
        while (last > 0 && m_sheet->cell(current.row(), last).isEmpty())
            --last;
        return model()->index(current.row(), std::max(0, last));
    }
    default: break;
    }
    return QTableView::moveCursor(action, modifiers);
}

void SheetView::moveCurrent(CursorAction action)
{
    const QModelIndex next = moveCursor(action, Qt::NoModifier);
    if (next.isValid())
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
}

void SheetView::keyPressEvent(QKeyEvent *event)
{
    // Enter moves down (Shift+Enter up), as in a spreadsheet, rather than starting an edit.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        moveCurrent(event->modifiers() & Qt::ShiftModifier ? MoveUp : MoveDown);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void SheetView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter and Tab leave the edited cell for the next one without opening it for editing.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const bool shift = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
    switch (hint) {
    case QAbstractItemDelegate::SubmitModelCache: moveCurrent(shift ? MoveUp : MoveDown); break;
    case QAbstractItemDelegate::EditNextItem: moveCurrent(MoveRight); break;
    case QAbstractItemDelegate::EditPreviousItem: moveCurrent(MoveLeft); break;
    default: break;
    }
}

QItemSelectionModel::SelectionFlags SheetView::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // Qt leaves the selection behind when Ctrl moves the cursor; a spreadsheet selects where it lands,
    // and Shift extends the selection to there.
    if (event && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        static constexpr int kMoves[]
            = { Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End };
        if ((key->modifiers() & Qt::ControlModifier)
            && std::find(std::begin(kMoves), std::end(kMoves), key->key()) != std::end(kMoves))
            return (key->modifiers() & Qt::ShiftModifier) ? QItemSelectionModel::SelectCurrent
                                                          : QItemSelectionModel::ClearAndSelect;
    }
    return QTableView::selectionCommand(index, event);
}

QModelIndex SheetView::blockEdge(CursorAction action) const
{
    const QModelIndex current = currentIndex();
    const int rowStep = action == MoveDown ? 1 : action == MoveUp ? -1 : 0;
    const int columnStep = action == MoveRight ? 1 : action == MoveLeft ? -1 : 0;
    const int lastRow = model()->rowCount() - 1;
    const int lastColumn = model()->columnCount() - 1;
    int row = current.row();
    int column = current.column();
    const auto inside = [&](int r, int c) { return r >= 0 && c >= 0 && r <= lastRow && c <= lastColumn; };
    const auto filled = [&](int r, int c) { return !m_sheet->cell(r, c).isEmpty(); };
    if (!inside(row + rowStep, column + columnStep))
        return current;
    if (filled(row, column) && filled(row + rowStep, column + columnStep)) {
        // Inside a block: to its last filled cell.
        while (inside(row + rowStep, column + columnStep) && filled(row + rowStep, column + columnStep)) {
            row += rowStep;
            column += columnStep;
        }
        return model()->index(row, column);
    }
    // Outside a block: to the next filled cell, or the sheet's edge when there is none. Past the used
    // part of the sheet nothing is filled, so the walk stops there.
    const int usedRows = m_sheet->rowCount();
    const int usedColumns = m_sheet->columnCount();
    do {
        row += rowStep;
        column += columnStep;
        if ((rowStep > 0 && row >= usedRows) || (columnStep > 0 && column >= usedColumns))
            return model()->index(rowStep > 0 ? lastRow : row, columnStep > 0 ? lastColumn : column);
        if (filled(row, column))
            return model()->index(row, column);
    } while (inside(row + rowStep, column + columnStep));
    return model()->index(row, column);
}

const SheetView::ShownPicture &SheetView::decoded(int index)
{
    ShownPicture &shown = m_pictures[static_cast<size_t>(index)];
    if (!shown.decoded) {
        shown.decoded = true;
        shown.pixmap.loadFromData(m_sheet->pictures()[static_cast<size_t>(index)].picture.data);
    }
    return shown;
}

QSize SheetView::displaySize(int index)
{
    const platform::Picture &picture = m_sheet->pictures()[static_cast<size_t>(index)].picture;
    QSize size(picture.width, picture.height);
    if (size.isEmpty())
        size = decoded(index).pixmap.size();
    // A picture larger than the view would hide the grid: show it whole instead.
    const QSize room = viewport()->size();
    if (!room.isEmpty() && (size.width() > room.width() || size.height() > room.height()))
        size = size.scaled(room, Qt::KeepAspectRatio);
    return size;
}

QRect SheetView::pictureRect(int index)
{
    if (!m_sheet || !model() || index < 0 || index >= static_cast<int>(m_pictures.size()))
        return QRect();
    const AnchoredPicture &anchored = m_sheet->pictures()[static_cast<size_t>(index)];
    const QModelIndex cell = model()->index(anchored.row, anchored.column);
    if (!cell.isValid())
        return QRect();
    // Positions come from the headers, so cells far outside the view cost nothing.
    const QPoint topLeft(columnViewportPosition(anchored.column), rowViewportPosition(anchored.row));
    return QRect(topLeft, displaySize(index));
}

void SheetView::paintPictures(QPainter &painter, const QRect &dirty)
{
    if (m_pictures.empty())
        return;
    painter.setClipping(false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect visible = viewport()->rect();
    for (int i = 0; i < static_cast<int>(m_pictures.size()); ++i) {
        const AnchoredPicture &anchored = m_sheet->pictures()[static_cast<size_t>(i)];
        // Cheap rejection before anything is decoded: the anchor is below or right of the view.
        if (rowViewportPosition(anchored.row) > visible.bottom()
            || columnViewportPosition(anchored.column) > visible.right())
            continue;
        const QRect target = pictureRect(i);
        if (!target.intersects(dirty))
            continue;
        const ShownPicture &shown = decoded(i);
        if (shown.pixmap.isNull()) {
            // Keep the place visible so the user knows something is there.
            painter.setPen(Qt::gray);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(target.adjusted(0, 0, -1, -1));
            continue;
        }
        ShownPicture &cached = m_pictures[static_cast<size_t>(i)];
        if (cached.scaled.size() != target.size())
            cached.scaled = shown.pixmap.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap(target.topLeft(), cached.scaled);
    }
}

} // namespace servers::sheet
