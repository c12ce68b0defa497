#pragma once

#include "automation/Object.h"

#include <QString>

namespace automation {
class ClassRegistry;
}
namespace platform {
class Prompts;
}

namespace Excel1 {

// The class name of the spreadsheet server.
inline constexpr const char *kProgId = "Excel.Application";

// The warning shown when a spreadsheet server is already running.
QString OpenSpreadsheetMessage();

// Whether a spreadsheet server instance is running and answers as one. Never fails: any failure
// counts as "not running".
bool IsSpreadsheetRunning(automation::ClassRegistry &registry);

// Warns (Yes/No) when a spreadsheet server is running. True means the run must stop: the user
// did not answer Yes.
bool StopForOpenSpreadsheet(automation::ClassRegistry &registry, platform::Prompts &prompts);

// Whether a sheet of the instance's active workbook has exactly this name (letter case counts).
// Every sheet is read; throws when the instance does not answer.
bool SheetNameExists(const automation::ObjectPtr &instance, const QString &name);

// The name without "[" and "]", cut to its first 30 characters.
QString CleanSheetName(const QString &name);

} // namespace Excel1
