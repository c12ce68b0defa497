#pragma once

#include <QtGlobal>

namespace platform {

// The time of day and a steady clock.
class Clock
{
public:
    virtual ~Clock() = default;
    // Seconds since local midnight, with their fraction.
    virtual double secondsSinceMidnight() const = 0;
    // Milliseconds on a steady clock that never goes back.
    virtual qint64 steadyMilliseconds() const = 0;
};

// The system clock.
class SystemClock final : public Clock
{
public:
    double secondsSinceMidnight() const override;
    qint64 steadyMilliseconds() const override;
};

} // namespace platform
