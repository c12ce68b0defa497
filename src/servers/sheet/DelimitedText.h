#pragma once

#include "servers/sheet/CellStore.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <QByteArrayView>

#include <functional>

namespace servers::sheet {

class Worksheet;

// Text files larger than this are not read.
inline constexpr qint64 kMaxDelimitedTextBytes = qint64(512) * 1024 * 1024;

enum class TextReadStatus {
    Ok, // the file was read into the sheet
    FileNotFound, // nothing exists at the path
    NotAFile, // the path names a folder or another entry that is not a regular file
    TooLarge, // the file is larger than kMaxDelimitedTextBytes
    IoError, // the file exists but could not be opened or read
};

// The outcome of reading a delimited text file.
struct TextReadResult
{
    TextReadStatus status = TextReadStatus::Ok;
    QString detail; // the system's reason or the sizes involved; empty when Ok
    bool replacedInvalidBytes = false; // bytes that are not UTF-8 were read as U+FFFD
    explicit operator bool() const { return status == TextReadStatus::Ok; }
};

// Reads a UTF-8 text file into `sheet` (from its first row): one row per line, a column boundary
// at each `delimiter`, cell text exactly as it stands in the file. The sheet is left untouched
// unless the result is Ok. `betweenSlices`, when given, is called after every megabyte or so,
// for work that must not keep the event loop waiting.
//
//     Worksheet sheet(QStringLiteral("1"));
//     if (const TextReadResult read = readDelimitedText(path, QChar(0xB8), sheet); !read)
//         report(read.detail);
TextReadResult readDelimitedText(
    const QString &path, QChar delimiter, Worksheet &sheet, const std::function<void()> &betweenSlices = {});

// The cells of one line split at each `delimiter`, without the empty cells at its end (so an
// empty line has none).
QStringList splitDelimitedLine(QStringView line, QChar delimiter);

// Reads UTF-8 text as readDelimitedText reads a file (bytes that are not UTF-8 read as U+FFFD;
// a leading byte order mark dropped when the bytes are the start of the text) and calls `row`
// with each line's 0-based number, counted from `firstRow`, and its cells, for every line that
// holds something. Returns the number of lines, and whether bytes were replaced in `replaced`.
qint64 forEachDelimitedRow(QByteArrayView utf8, QChar delimiter, qint64 firstRow, bool textStart,
    const std::function<void(qint64 row, Utf8Cells cells)> &row, bool *replaced = nullptr);

// Splits text as above into `sheet`. A line ends at CR, LF or CRLF; a line end at the very end
// of the text does not start another row. Empty cells at the end of a row and empty rows at the
// end of the text hold nothing, so they are not stored. The first line goes to row `firstRow`.
void splitDelimitedText(QStringView text, QChar delimiter, Worksheet &sheet, int firstRow = 0);

} // namespace servers::sheet
