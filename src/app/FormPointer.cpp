/*
 * Forces one pointer shape over the window and all its child widgets while the code is not
 * Default, saving each widget's own cursor first; returning to Default puts the saved cursors back
 * and forgets them. setOwnCursor updates the saved copy while a code is in force.
 */
#include "app/FormPointer.h"

namespace app {

FormPointer::FormPointer(QWidget *window)
    : m_window(window)
{ }

QCursor FormPointer::shapeFor(int code) const
{
    switch (code) {
    case Hourglass: return QCursor(Qt::WaitCursor);
    case Custom: return m_custom.value_or(QCursor(Qt::ArrowCursor));
    default: return QCursor(Qt::ArrowCursor);
    }
}

void FormPointer::setCode(int code)
{
    if (code == m_code)
        return;
    m_code = code;
    if (code == Default)
        restoreEverywhere();
    else
        applyEverywhere(shapeFor(code));
}

void FormPointer::setOwnCursor(QWidget *widget, const std::optional<QCursor> &cursor)
{
    if (m_code != Default) {
        auto found = m_saved.find(widget);
        if (found != m_saved.end()) {
            found->own = cursor;
            return;
        }
    }
    if (cursor)
        widget->setCursor(*cursor);
    else
        widget->unsetCursor();
}

void FormPointer::applyEverywhere(const QCursor &shape)
{
    QList<QWidget *> widgets = m_window->findChildren<QWidget *>();
    widgets.prepend(m_window);
    for (QWidget *widget : widgets) {
        // Saved only on first sight, so switching from one forced code to another keeps the
        // original cursors rather than the forced shape.
        if (!m_saved.contains(widget)) {
            Saved saved { widget, std::nullopt };
            // Without WA_SetCursor the widget shows its parent's cursor, so nothing is kept and
            // the restore unsets it.
            if (widget->testAttribute(Qt::WA_SetCursor))
                saved.own = widget->cursor();
            m_saved.insert(widget, saved);
        }
        widget->setCursor(shape);
    }
}

void FormPointer::restoreEverywhere()
{
    for (const Saved &saved : std::as_const(m_saved)) {
        // A widget destroyed while the code was in force leaves a null QPointer and is skipped.
        if (!saved.widget)
            continue;
        if (saved.own)
            saved.widget->setCursor(*saved.own);
        else
            saved.widget->unsetCursor();
    }
    m_saved.clear();
}

} // namespace app
