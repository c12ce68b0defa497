/*
 * Records every late-bound call in order, then acts on its member number: member 1 gets or puts
 * the option flags, 2 reads a skin file into the stored sheet, 3 sets that sheet on a registered
 * window's controls, and 5 and 10 store yes/no switches. Windows get their handles from handleFor,
 * so a caller registers the window and loads the skin before member 3. Any other member number
 * throws.
 */
#include "app/SkinFramework.h"

#include "automation/AutomationError.h"

#include <QFile>

namespace app {

// Each call appends, so a window given twice gets two handles; the handle is the list size after
// the append, so the first window gets 1.
int SkinFramework::handleFor(QWidget *window)
{
    m_windows.append(window);
    return static_cast<int>(m_windows.size());
}

automation::Variant SkinFramework::invoke(int dispatchId, automation::CallKind kind, const automation::Arguments &args)
{
    using automation::AutomationError;
    using automation::CallKind;
    // Recorded before the switch, so calls that then throw still appear in calls().
    m_calls.append(Call { dispatchId, kind, args });
    switch (dispatchId) {
    case 1:
        if (kind == CallKind::PropertyPut) {
            m_flags = args.value(0).toInt();
            return {};
        }
        return automation::Variant(m_flags);
    case 2: {
        // Only the first argument, the path, is read here.
        QFile file(args.value(0).toString());
        if (!file.open(QIODevice::ReadOnly))
            throw AutomationError(QStringLiteral("The skin file \"%1\" cannot be read.").arg(file.fileName()));
        m_styleSheet = QString::fromUtf8(file.readAll());
        return automation::Variant(true);
    }
    case 3: {
        const int handle = args.value(0).toInt();
        // Handles run from 1 to the list size; a window destroyed since then leaves a null
        // QPointer, so its handle throws too.
        if (handle < 1 || handle > m_windows.size() || !m_windows.at(handle - 1))
            throw AutomationError(QStringLiteral("The skin cannot be applied: no window with handle %1.").arg(handle));
        // The window's own controls only: a sheet on the window itself would also style every
        // window it parents, the splash and the message boxes among them.
        for (QObject *child : m_windows.at(handle - 1)->children()) {
            auto *control = qobject_cast<QWidget *>(child);
            if (control && !control->isWindow())
                control->setStyleSheet(m_styleSheet);
        }
        return {};
    }
    case 5: m_switch5 = args.value(0).toBool(); return {};
    case 10: m_switch10 = args.value(0).toBool(); return {};
    default: break;
    }
    // Reached by every member number the switch does not handle, 4 and 6 to 9 among them.
    throw AutomationError(QStringLiteral("The skin engine has no member number %1.").arg(dispatchId));
}

} // namespace app
