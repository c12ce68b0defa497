#include "app/DragReorder.h"

#include "filelist/FileList.h"

#include <QCursor>

namespace app {

DragReorder::DragReorder(filelist::FileList &list, ScreenPosition screenPosition)
    : m_list(list)
    , m_screenPosition(std::move(screenPosition))
{
    if (!m_screenPosition)
        m_screenPosition = [] { return QCursor::pos(); };
}

void DragReorder::itemClicked()
{
    rememberRow(m_list.selectedPosition());
}

int DragReorder::draggedPosition() const
{
    // Rows removed (or the list cleared) invalidate the reference; rows moved around it update it.
    if (!m_dragged.isValid() || m_dragged.model() != m_list.model())
        return 0;
    return m_dragged.row() + 1;
}

void DragReorder::rememberRow(int position)
{
    if (position < 1) {
        m_dragged = QPersistentModelIndex();
        return;
    }
    m_dragged = QPersistentModelIndex(m_list.model()->index(position - 1, 0));
}

void DragReorder::pointerMoved(const QPoint &viewportPoint)
{
    if (!m_dragging)
        return;
    const int target = m_list.rowAt(viewportPoint);
    const int dragged = draggedPosition();
    if (target == 0 || dragged == 0)
        return;
    const QString draggedText = m_list.text(dragged);
    const QString targetText = m_list.text(target);
    // Equal paths (the row itself, or a duplicate) are passed over without a trade.
    if (targetText == draggedText)
        return;
    m_list.setText(dragged, targetText);
    m_list.setText(target, draggedText);
    m_list.select(target);
    rememberRow(target);
    scrollAfterExchange(target);
}

void DragReorder::scrollAfterExchange(int target)
{
    // The thresholds are screen heights, so where they fall on the list depends on where the
    // window stands; scrolling a row into view moves the list only when that row is hidden.
    const int y = m_screenPosition().y();
    if (y < kScrollUpBelowY) {
        if (target > 1)
            m_list.scrollIntoView(target - 1);
    } else if (y > kScrollDownAboveY) {
        if (target + 1 <= m_list.count())
            m_list.scrollIntoView(target + 1);
    }
}

} // namespace app
