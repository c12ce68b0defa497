#pragma once

#include "servers/sheet/CellStore.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace cli {

// The rows that the text of many documents, joined and staged as one text, gives the spreadsheet:
// one row per line, split at the split marker after the format option has replaced the delimiter.
// Documents are fed one at a time and their complete lines leave at once; only the unfinished
// last line waits for the next document, because the joined text continues it. So the result is
// the one the whole text would give (a line end split between two documents, a delimiter across
// their boundary, a byte order mark only at the very start), without holding the whole text.
//
//     StagedRows rows(format, false, [&](qint64 row, Utf8Cells cells) { out.writeRow(row, cells); });
//     for (const QString &text : texts) rows.add(text);
//     rows.finish();
class StagedRows final
{
public:
    using Format = std::function<QString(const QString &text)>;
    using Sink = std::function<void(qint64 row, servers::sheet::Utf8Cells cells)>;

    // `format` replaces the delimiter by the split marker; `delimiterSpansLines` says that the
    // delimiter holds a line end, so lines cannot be formatted one by one and the whole text is
    // kept until finish().
    StagedRows(Format format, bool delimiterSpansLines, Sink sink);

    void add(const QString &text);
    // The text ends: its last line leaves too.
    void finish();

    // Lines so far, empty ones included: the number of the next row.
    qint64 rowsTaken() const { return m_nextRow; }

private:
    void emitLines(const QString &complete);

    Format m_format;
    bool m_keepWhole;
    Sink m_sink;
    QString m_carry; // the unfinished last line, not yet formatted
    bool m_afterCarriageReturn = false; // a line feed next belongs to the line end already taken
    bool m_started = false; // the first bytes have gone (a byte order mark counts only there)
    qint64 m_nextRow = 0;
};

} // namespace cli
