#pragma once

#include "automation/ClassRegistry.h"

namespace servers::word {

// The program identifier of the word-processor server.
inline constexpr const char *kProgId = "Word.Application";

// Registers "Word.Application" with the registry.
void registerWordServer(automation::ClassRegistry &registry);

} // namespace servers::word
