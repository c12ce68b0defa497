#pragma once

#include "servers/word/content/ReadResult.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace servers::word {

// The word-processor formats of the libraries of the field.
enum class LegacyFormat {
    None, // neither
    WordPerfect, // WordPerfect 4.2 to X-something, DOS, Windows and Mac (libwpd)
    Works, // Works word processor, Write and Word for DOS (libwps)
};

// Which of these formats file is. Files with a signature are told by their bytes; WordPerfect 4.2
// and Mac 1.x files have none and count only when fileName ends in a WordPerfect extension or .doc.
LegacyFormat sniffLegacyFormat(const QByteArray &file, const QString &fileName);

// Reads a document of a format sniffLegacyFormat named: paragraphs, tables row by row, list labels,
// text boxes after their paragraph, and, when withPictures, the pictures the library hands over.
// Notes, comments, headers and footers are not main text. Whatever the library does with a broken
// file ends here as one failure.
ReadResult readLegacyDocument(const QByteArray &file, LegacyFormat format, bool withPictures);

} // namespace servers::word
