#include "servers/sheet/SheetView.h"

#include "servers/sheet/Worksheet.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

namespace servers::sheet {

SheetView::SheetView(QWidget *parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("sheetView"));
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Fixed, uniform row heights: the header then keeps no per-row state and never measures contents.
    QHeaderView *rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // The height the server assumes when it places rows below a pasted picture.
    rows->setDefaultSectionSize(kRowHeightPixels);
    rows->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setDefaultSectionSize(80);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

void SheetView::setPictureSource(const Worksheet *sheet)
{
    // Pictures are only ever added to a sheet: the ones already decoded stay valid.
    if (sheet != m_sheet)
        m_pictures.clear();
    m_sheet = sheet;
    if (m_sheet)
        m_pictures.resize(m_sheet->pictures().size());
    viewport()->update();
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

void SheetView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (!m_sheet || m_pictures.empty())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect visible = viewport()->rect();
    for (int i = 0; i < static_cast<int>(m_pictures.size()); ++i) {
        const AnchoredPicture &anchored = m_sheet->pictures()[static_cast<size_t>(i)];
        // Cheap rejection before anything is decoded: the anchor is below or right of the view.
        if (rowViewportPosition(anchored.row) > visible.bottom()
            || columnViewportPosition(anchored.column) > visible.right())
            continue;
        const QRect target = pictureRect(i);
        if (!target.intersects(event->rect()))
            continue;
        const ShownPicture &shown = decoded(i);
        if (shown.pixmap.isNull()) {
            // Keep the place visible so the user knows something is there.
            painter.setPen(Qt::gray);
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
