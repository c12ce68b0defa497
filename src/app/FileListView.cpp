#include "app/FileListView.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace app {

FileListView::FileListView(QWidget *parent)
    : QTreeView(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Rows are reordered by the main window's own drag handling, never by Qt's internal moves.
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDefaultDropAction(Qt::CopyAction);
    setMouseTracking(true);
    // The heading is a label, not a sort button.
    header()->setSectionsClickable(false);
}

FileListView::~FileListView()
{
    showList(nullptr);
}

void FileListView::showList(filelist::FileList *list)
{
    if (m_list && m_listModel)
        m_list->setView(nullptr);
    m_list = list;
    m_listModel = list ? list->model() : nullptr;
    setModel(list ? list->model() : nullptr);
    if (list) {
        // The view made a selection of its own with the model; the list's replaces it.
        QItemSelectionModel *made = selectionModel();
        setSelectionModel(list->selectionModel());
        if (made != list->selectionModel())
            delete made;
        list->setView(this);
    }
}

void FileListView::scrollToRow(int row)
{
    scrollTo(model()->index(row, 0));
}

int FileListView::rowAt(const QPoint &viewportPoint) const
{
    const QModelIndex index = indexAt(viewportPoint);
    return index.isValid() ? index.row() : -1;
}

void FileListView::focusRows()
{
    setFocus();
}

void FileListView::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    emit keyDown(event->key(), event->modifiers(), &handled);
    if (handled)
        event->accept();
    else
        QTreeView::keyPressEvent(event);
}

void FileListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    if (current.isValid() && !m_buttonDown && isVisible())
        scrollTo(current);
}

void FileListView::mousePressEvent(QMouseEvent *event)
{
    m_buttonDown = true;
    QTreeView::mousePressEvent(event);
    m_currentAtPress = currentIndex();
}

void FileListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    // Only the primary button removes a row; the other buttons' double-clicks do nothing here.
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void FileListView::mouseMoveEvent(QMouseEvent *event)
{
    QTreeView::mouseMoveEvent(event);
    emit mouseMoved(event->buttons(), event->modifiers(), event->position().toPoint());
}

void FileListView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeView::mouseReleaseEvent(event);
    m_buttonDown = event->buttons() != Qt::NoButton;
    // A click shows the clicked row whole; after a drag the row stays where the exchanges left it.
    if (!m_buttonDown && currentIndex().isValid() && currentIndex() == m_currentAtPress)
        scrollTo(currentIndex());
    emit mouseReleased(event->button(), event->modifiers(), event->position().toPoint());
}

void FileListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDrop && acceptsDrop(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void FileListView::dragMoveEvent(QDragMoveEvent *event)
{
    // Without this, real drops from a file manager are refused even though synthetic ones pass.
    if (acceptsDrop && acceptsDrop(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void FileListView::dropEvent(QDropEvent *event)
{
    if (!acceptsDrop || !acceptsDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit filesDropped(event->mimeData());
}

} // namespace app
