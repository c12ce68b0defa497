#pragma once

#include "automation/ClassRegistry.h"
#include "servers/sheet/WorkbookWindow.h"

namespace servers::sheet {

// The program identifier of the spreadsheet server.
inline constexpr const char *kProgId = "Excel.Application";

// Registers "Excel.Application" with the registry. Its instances show their workbooks in windows
// from `windows` once visible; without a factory they show nothing (the batch command).
//
//     registerSheetServer(registry, resultWindows()); // the program, with its result windows
void registerSheetServer(automation::ClassRegistry &registry, WorkbookWindowFactory windows = {});

} // namespace servers::sheet
