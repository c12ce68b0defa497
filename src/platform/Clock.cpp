/*
 * SystemClock reads the local time of day through QTime and a steady count from one timer started
 * on first use.
 */
#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QTime>

namespace platform {

double SystemClock::secondsSinceMidnight() const
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

qint64 SystemClock::steadyMilliseconds() const
{
    // The timer starts on the first call, so later readings count from that moment.
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.elapsed();
}

} // namespace platform
