#pragma once

#include "platform/Random.h"
#include <QList>

namespace platform {

// Returns queued fractions (then 0), and records the seeds; for tests.
class ScriptedRandom final : public Random
{
public:
    void seed(double seconds) override { seeds.append(seconds); }
    double next() override { return values.isEmpty() ? 0.0 : values.takeFirst(); }

    QList<double> values;
    QList<double> seeds;
};

} // namespace platform
