#include "platform/Random.h"

#include <cmath>

namespace platform {

void StandardRandom::seed(double seconds)
{
    // The fraction matters: two seeds within the same second must differ.
    m_engine.seed(static_cast<std::mt19937::result_type>(std::llround(seconds * 1000.0)));
}

double StandardRandom::next()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine);
}

} // namespace platform
