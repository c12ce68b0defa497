#include "app/FileListView.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace app {

FileListView::FileListView(QWidget *parent)
    : QTreeWidget(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Rows are reordered by the main window's own drag handling, never by Qt's internal moves.
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDefaultDropAction(Qt::CopyAction);
    setMouseTracking(true);
}

void FileListView::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    emit keyDown(event->key(), event->modifiers(), &handled);
    if (handled)
        event->accept();
    else
        QTreeWidget::keyPressEvent(event);
}

void FileListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeWidget::currentChanged(current, previous);
    if (current.isValid() && !m_buttonDown && isVisible())
        scrollTo(current);
}

void FileListView::mousePressEvent(QMouseEvent *event)
{
    m_buttonDown = true;
    QTreeWidget::mousePressEvent(event);
    m_currentAtPress = currentIndex();
}

void FileListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    // Only the primary button removes a row; the other buttons' double-clicks do nothing here.
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void FileListView::mouseMoveEvent(QMouseEvent *event)
{
    QTreeWidget::mouseMoveEvent(event);
    emit mouseMoved(event->buttons(), event->modifiers(), event->position().toPoint());
}

void FileListView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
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
