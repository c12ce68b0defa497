#pragma once

#include <QMimeData>
#include <QTreeWidget>

#include <functional>

namespace app {

// ListView1: the file list's widget. It hands its input events to the main window's handlers
// (key, double-click, pointer moves and releases, and drops from the file manager) and otherwise
// keeps the list's own behaviour.
class FileListView final : public QTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileListView)

public:
    explicit FileListView(QWidget *parent = nullptr);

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
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

} // namespace app
