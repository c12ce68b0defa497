#pragma once

#include "automation/Object.h"
#include "import/AccumulatedText.h"
#include "import/StepMarker.h"

#include <QChar>
#include <QString>

namespace automation {
class ClassRegistry;
}

namespace importing {

class ImportHost;

// The character that stands for the chosen delimiter in staged text; the spreadsheet server
// splits columns at it.
inline constexpr QChar kSplitMarker = QChar(0x00B8);

// Replaces every non-overlapping occurrence of the delimiter (scanned from the start, letter case
// significant) by the split marker. An empty delimiter changes nothing.
QString ReplaceDelimiter(const QString &text, const QString &delimiter);

// The text with the delimiter of the checked format option replaced by the split marker:
// Option2 space, else Option3 comma, else Option4 the whole of Text1, else Option7 tab, else
// unchanged. The options and Text1 are read from the host now. Steps 1-8 are marked in pairs
// (test, replace) for the four options in that order.
QString ApplyFormatOption(const QString &text, const ImportHost &host, const StepMarker &marker = {});
// The same in place on the texts of many documents, calling `service` between its chunks.
void ApplyFormatOption(
    AccumulatedText &text, const ImportHost &host, const StepMarker &marker, const AccumulatedText::Service &service);

// Creates a new, empty, uniquely named staging file in the temporary folder (TEMP, else TMPDIR,
// else /tmp), readable by its owner only, and returns its path. The caller deletes it. Throws
// automation::AutomationError when the file cannot be created.
QString StagingFilePath();

// Starts a hidden spreadsheet instance, opens the staged file as text split at the split marker
// and copies its used range to the clipboard; returns the instance, still running. When a step
// after the start fails, the instance is told to quit before the failure goes on. Steps 1-4 are
// marked: start, DisplayAlerts, Open, Copy.
automation::ObjectPtr OpenStagedText(
    automation::ClassRegistry &registry, const QString &path, const StepMarker &marker = {});

} // namespace importing
