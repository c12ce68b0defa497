#pragma once

#include <QPersistentModelIndex>
#include <QPoint>

#include <functional>

namespace filelist {
class FileList;
}

namespace app {

// Reordering the file list with the mouse: a press on the list starts dragging, and while it lasts
// the path of the dragged row trades places with every row of another path that the pointer enters.
// The dragged row is held as a reference to the row itself, so it follows its row when rows are
// inserted or removed elsewhere; once its row is gone it counts as none and drags nothing.
class DragReorder final
{
public:
    // The pointer's position on the screen in pixels (QCursor::pos() in the program).
    using ScreenPosition = std::function<QPoint()>;

    // Screen heights that make an exchange scroll the list: above the first one row up, below the
    // second one row down.
    static constexpr int kScrollUpBelowY = 305;
    static constexpr int kScrollDownAboveY = 364;

    explicit DragReorder(filelist::FileList &list, ScreenPosition screenPosition = {});

    void setScreenPosition(ScreenPosition screenPosition) { m_screenPosition = std::move(screenPosition); }

    // An item was clicked: the list's selected row becomes the dragged row.
    void itemClicked();
    // Any button pressed on the list.
    void buttonPressed() { m_dragging = true; }
    // Any button released after a press on the list.
    void buttonReleased() { m_dragging = false; }
    // The pointer moved to a point in the viewport's coordinates.
    void pointerMoved(const QPoint &viewportPoint);

    bool dragging() const { return m_dragging; }
    // The dragged row's current position, 0 when there is none (never set, or its row is gone).
    int draggedPosition() const;

private:
    void rememberRow(int position);
    void scrollAfterExchange(int target);

    filelist::FileList &m_list;
    ScreenPosition m_screenPosition;
    bool m_dragging = false;
    QPersistentModelIndex m_dragged;
};

} // namespace app
