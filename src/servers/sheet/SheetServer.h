#pragma once

#include "automation/ClassRegistry.h"

namespace servers::sheet {

// The program identifier of the spreadsheet server.
inline constexpr const char *kProgId = "Excel.Application";

// Registers "Excel.Application" with the registry.
void registerSheetServer(automation::ClassRegistry &registry);

} // namespace servers::sheet
