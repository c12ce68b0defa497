#pragma once

#include "automation/Object.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace app {

// SkinFramework1: the skin engine, called by dispatch number as the original engine was. A skin file
// is a Qt style sheet; applying it sets the sheet on each of the window's own controls.
//   1: option flags (32-bit, get/put)   2: load skin (path, section)   3: apply to a window (handle)
//   5, 10: yes/no switches (put)
class SkinFramework final
{
public:
    struct Call
    {
        int dispatchId = 0;
        automation::CallKind kind = automation::CallKind::Method;
        automation::Arguments args;
    };

    // A window handle the engine can be given through member 3.
    int handleFor(QWidget *window);

    automation::Variant invoke(int dispatchId, automation::CallKind kind, const automation::Arguments &args);

    // Every call in order, for tests.
    const QList<Call> &calls() const { return m_calls; }
    const QString &styleSheet() const { return m_styleSheet; }
    int optionFlags() const { return m_flags; }

private:
    QList<Call> m_calls;
    QString m_styleSheet;
    int m_flags = 0;
    bool m_switch5 = false;
    bool m_switch10 = false;
    QList<QPointer<QWidget>> m_windows;
};

} // namespace app
