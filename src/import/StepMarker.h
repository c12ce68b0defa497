#pragma once

#include <functional>

namespace importing {

// Told the 1-based number of the step a procedure is about to run, so that the caller's error box
// can name the statement that failed. Procedures call it before each of their numbered steps.
using StepMarker = std::function<void(int step)>;

// Calls the marker when there is one.
inline void markStep(const StepMarker &marker, int step)
{
    if (marker)
        marker(step);
}

} // namespace importing
