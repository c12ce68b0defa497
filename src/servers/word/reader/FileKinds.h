#pragma once

#include "servers/word/cfb/CfbFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace servers::word {

// What a file that is no document is, told by its first bytes: "it is a PNG image file", "it is a
// gzip archive file". Nothing for files this does not recognise (documents among them).
std::optional<QString> nameNonDocument(const QByteArray &file);

// What a compound file is when its root storage holds the streams of another office program
// (a spreadsheet, a presentation); nothing when none of them says.
std::optional<QString> nameCompoundFile(const CfbFile &compound);

// True when the bytes cannot be text: control characters that text never holds make up more than
// a small share of the first bytes. Text with a UTF-16 byte order mark is left to the text reader.
bool looksBinary(const QByteArray &file);

} // namespace servers::word
