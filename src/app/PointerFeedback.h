#pragma once

#include <QEvent>
#include <QHash>
#include <QObject>

#include <functional>

class QMouseEvent;
class QWidget;

namespace platform {
class WindowPointer;
}

namespace app {

// Hands the mouse events that reach chosen controls to the main window's handlers, without
// subclassing every control. The controls keep their own handling unless a handler says otherwise.
class PointerFeedback final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PointerFeedback)

public:
    // Returns true when the control itself must not see the event.
    using Handler = std::function<bool(QMouseEvent *)>;

    explicit PointerFeedback(QObject *parent = nullptr);

    // Calls the handler for every event of the given mouse event type that reaches the widget.
    void watch(QWidget *widget, QEvent::Type type, Handler handler);

    // The hover rule: the window-wide pointer takes the target code unless it is the hourglass,
    // which long work owns until it ends.
    static void showOver(platform::WindowPointer &pointer, int target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QEvent::Type type;
        Handler handler;
    };
    QMultiHash<QObject *, Entry> m_entries;
};

} // namespace app
