#pragma once

#include "automation/ClassRegistry.h"
#include "servers/sheet/WorkbookWindow.h"

namespace platform {
class EventPump;
}

namespace servers::sheet {

// The program identifier of the spreadsheet server.
inline constexpr const char *kProgId = "Excel.Application";

// Registers "Excel.Application" with the registry. Its instances show their workbooks in windows
// from `windows` once visible; without a factory they show nothing (the batch command). Long
// calls (opening a large text file) service the event loop through `longWork` between slices of
// their work, when it is given and has not been told to stop.
//
//     registerSheetServer(registry, resultWindows(), &pump); // the program, with its result windows
void registerSheetServer(
    automation::ClassRegistry &registry, WorkbookWindowFactory windows = {}, platform::EventPump *longWork = nullptr);

} // namespace servers::sheet
