#pragma once

#include "automation/Object.h"
#include "import/StepMarker.h"

#include <QString>

namespace platform {
class Clock;
class Random;
} // namespace platform

namespace importing {

// The sheet name for a document: the allowed characters of its file name; when a sheet of the
// instance's active workbook already has that exact name, a number from 1 to 8001 is appended
// (tested once); then brackets are removed and the name is cut to 30 characters. Steps 1-3 are
// marked: name, clash test, number.
QString SheetNameFor(const QString &path, const automation::ObjectPtr &instance, platform::Random &random,
    const platform::Clock &clock, const StepMarker &marker = {});

} // namespace importing
