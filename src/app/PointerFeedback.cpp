/*
 * Dispatches mouse moves, presses and releases on watched widgets to registered handlers through
 * one event filter, keyed by widget, with several handlers allowed per widget.
 */
#include "app/PointerFeedback.h"

#include "platform/WindowPointer.h"

#include <QMouseEvent>
#include <QWidget>

namespace app {

PointerFeedback::PointerFeedback(QObject *parent)
    : QObject(parent)
{ }

void PointerFeedback::watch(QWidget *widget, QEvent::Type type, Handler handler)
{
    // The filter and the cleanup on destruction are installed once per widget; later calls only
    // add handlers.
    if (!m_entries.contains(widget)) {
        widget->installEventFilter(this);
        connect(widget, &QObject::destroyed, this, [this](QObject *gone) { m_entries.remove(gone); });
    }
    m_entries.insert(widget, Entry { type, std::move(handler) });
}

void PointerFeedback::showOver(platform::WindowPointer &pointer, int target)
{
    if (pointer.code() != platform::WindowPointer::Hourglass)
        pointer.setCode(target);
}

bool PointerFeedback::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return false;
    bool consumed = false;
    // A copy: a handler may run the event loop, and a widget destroyed meanwhile edits the table.
    const QList<Entry> entries = m_entries.values(watched);
    for (const Entry &entry : entries) {
        if (entry.type == type)
            consumed = entry.handler(static_cast<QMouseEvent *>(event)) || consumed;
    }
    return consumed;
}

} // namespace app
