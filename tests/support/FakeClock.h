#pragma once

#include "platform/Clock.h"

namespace platform {

// A clock that tests set by hand.
class FakeClock final : public Clock
{
public:
    double secondsSinceMidnight() const override { return seconds; }
    qint64 steadyMilliseconds() const override { return milliseconds; }

    double seconds = 0.0;
    qint64 milliseconds = 0;
};

} // namespace platform
