#pragma once

#include "servers/word/content/ReadResult.h"

#include <QByteArray>

namespace servers::word {

// Reads the text, tables and PNG/JPEG pictures of an RTF document. Safe on any bytes: groups are
// kept on an explicit stack (deeper than limits::kMaxNesting fails with LimitExceeded), and the
// text stops at limits::kMaxTextCharacters.
//
//     const ReadResult result = readRtf(bytes);
ReadResult readRtf(const QByteArray &file);

} // namespace servers::word
