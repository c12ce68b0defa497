#pragma once

#include <QMimeData>
#include <QPersistentModelIndex>
#include <QPointer>
#include "filelist/FileList.h"

#include <QTreeView>

#include <functional>

namespace app {

// ListView1: the file list's widget. It hands its input events to the main window's handlers
// (key, double-click, pointer moves and releases, and drops from the file manager) and otherwise
// keeps the list's own behaviour. Its timed scrolling at the edges is off (rows dragged by the
// window scroll only by an exchange); the current row is still kept in view when keys or a click
// move it. It shows a FileList: its rows, its selection, and it scrolls and takes the focus for it.
class FileListView final : public QTreeView, public filelist::RowView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileListView)

public:
    explicit FileListView(QWidget *parent = nullptr);
    ~FileListView() override;

    // Shows the list's rows and selection until this view ends or showList(nullptr).
    void showList(filelist::FileList *list);

    void scrollToRow(int row) override;
    int rowAt(const QPoint &viewportPoint) const override;
    void focusRows() override;

    // Decides whether dragged data may be dropped here; set by the main window.
    std::function<bool(const QMimeData *)> acceptsDrop;

signals:
    // A key went down; `handled` set to true keeps it from the list's own handling.
    void keyDown(int key, Qt::KeyboardModifiers modifiers, bool *handled);
    void doubleClicked();
    void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint viewportPos);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint viewportPos);
    void filesDropped(const QMimeData *data);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    filelist::FileList *m_list = nullptr;
    // Gone with the list when the list goes first.
    QPointer<QAbstractItemModel> m_listModel;
    // A button is down on the rows: the window's drag reordering decides what scrolls.
    bool m_buttonDown = false;
    // The current row as the press left it; a release on the same one scrolls it into view.
    QPersistentModelIndex m_currentAtPress;
};

} // namespace app
