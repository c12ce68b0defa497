#pragma once

#include "platform/WindowPointer.h"

#include <QCursor>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace app {

// The main window's window-wide pointer: while the code is not 0, its shape shows over the window
// and every control on it; at 0 each control shows its own pointer again.
class FormPointer final : public platform::WindowPointer
{
public:
    explicit FormPointer(QWidget *window);

    int code() const override { return m_code; }
    void setCode(int code) override;

    // The custom (code 99) image; without one, code 99 shows the arrow.
    void setCustomCursor(std::optional<QCursor> cursor) { m_custom = std::move(cursor); }
    bool hasCustomCursor() const { return m_custom.has_value(); }
    // The shape a code shows.
    QCursor shapeFor(int code) const;

    // Sets a control's own pointer (shown while the code is 0). While another code is in force
    // it is remembered and shown when the code returns to 0.
    void setOwnCursor(QWidget *widget, const std::optional<QCursor> &cursor);

private:
    struct Saved
    {
        QPointer<QWidget> widget;
        std::optional<QCursor> own;
    };
    void applyEverywhere(const QCursor &shape);
    void restoreEverywhere();

    QWidget *m_window;
    int m_code = Default;
    std::optional<QCursor> m_custom;
    QHash<QWidget *, Saved> m_saved;
};

} // namespace app
