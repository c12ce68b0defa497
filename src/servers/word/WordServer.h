#pragma once

#include "automation/ClassRegistry.h"

#include <memory>

namespace servers::word {

class ReadAhead;

// The program identifier of the word-processor server.
inline constexpr const char *kProgId = "Word.Application";

// Registers "Word.Application" with the registry. With readAhead, Documents.Open takes what it read
// ahead of the import (see ReadAhead).
void registerWordServer(automation::ClassRegistry &registry, std::shared_ptr<ReadAhead> readAhead = nullptr);

} // namespace servers::word
