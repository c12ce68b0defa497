#pragma once

#include "servers/word/content/ReadResult.h"
#include "servers/word/content/Windows1252.h"

#include <QByteArray>

namespace servers::word {

// Reads a plain text file: UTF-8 (with or without a byte order mark), UTF-16 little or big endian
// with a byte order mark, and otherwise Windows-1252. Every line (ended by CR, LF or CR LF) is a
// paragraph. Bytes that are no text (NUL characters outside UTF-16) fail with Unsupported.
ReadResult readTextFile(const QByteArray &file);

// Text in a code page nobody named (bytes that are not UTF-8): the one uchardet recognises, else
// Windows-1252.
QString decodeUnnamedCodePage(const QByteArray &bytes);

} // namespace servers::word
