#pragma once

#include <QList>

#include <random>

namespace platform {

// A pseudo-random generator that the program reseeds from the time of day.
class Random
{
public:
    virtual ~Random() = default;
    virtual void seed(double seconds) = 0;
    // A uniform fraction r with 0 <= r < 1.
    virtual double next() = 0;
};

// The program's generator.
class StandardRandom final : public Random
{
public:
    void seed(double seconds) override;
    double next() override;

private:
    std::mt19937 m_engine;
};

} // namespace platform
