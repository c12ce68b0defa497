#pragma once

#include "servers/word/content/ReadResult.h"

#include <QByteArray>

namespace servers::word {

// Reads the main text, tables and pictures of a Word document (.doc: Word 6.0, Word 95 and Word
// 97-2003) held in a compound file. Safe on any bytes: a file that is no compound file, no Word
// document, an older Word format or password-protected fails with a status and a detail saying
// what was found.
//
//     const ReadResult result = readWordBinary(bytes);
//     if (!result)
//         throw AutomationError(path + ": " + result.detail);
ReadResult readWordBinary(const QByteArray &file);

} // namespace servers::word
