/*
 * QtEventPump services events through a single QCoreApplication::processEvents call.
 */
#include "platform/EventPump.h"

#include <QCoreApplication>

namespace platform {

void QtEventPump::serviceOnce()
{
    QCoreApplication::processEvents();
}

} // namespace platform
