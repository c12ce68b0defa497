#include "servers/sheet/CsvWriter.h"

#include "servers/sheet/Worksheet.h"

#include <QSaveFile>

#include <cstring>

namespace servers::sheet {

namespace {
// Large enough to keep the number of write calls small on a million rows, small enough to
// keep memory flat.
constexpr qsizetype kChunkSize = 1 << 20;
// Progress is told after this many rows.
constexpr int kProgressRows = 4096;

// The characters that decide are ASCII, so UTF-16 and UTF-8 text are looked at alike.
template<typename Text> bool needsQuotes(const Text &text)
{
    if (text.isEmpty())
        return false;
    if (text.front() == ' ' || text.back() == ' ')
        return true;
    for (const auto ch : text) {
        if (ch == ',' || ch == '"' || ch == '\r' || ch == '\n')
            return true;
    }
    return false;
}

// The same for UTF-8, eight bytes at a time: most fields hold none of the four characters, and
// this test runs over every byte of the output.
bool needsQuotes(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    if (text.front() == ' ' || text.back() == ' ')
        return true;
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHighs = 0x8080808080808080ULL;
    // Non-zero when a byte of v equals b (the classic test for a zero byte, after an XOR).
    const auto holds = [](quint64 v, unsigned char b) {
        const quint64 x = v ^ (kOnes * b);
        return (x - kOnes) & ~x & kHighs;
    };
    const char *p = text.data();
    const char *const end = p + text.size();
    for (; end - p >= 8; p += 8) {
        quint64 v = 0;
        std::memcpy(&v, p, sizeof v);
        if (holds(v, ',') | holds(v, '"') | holds(v, '\r') | holds(v, '\n'))
            return true;
    }
    for (; p < end; ++p) {
        if (*p == ',' || *p == '"' || *p == '\r' || *p == '\n')
            return true;
    }
    return false;
}

template<typename Out, typename Text> void appendField(Out &out, const Text &text)
{
    if (!needsQuotes(text)) {
        out += text;
        return;
    }
    out += '"';
    for (const auto ch : text) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    out += '"';
}

SaveResult writeFailed(const QString &path, const QString &why)
{
    SaveResult result;
    result.status = SaveStatus::WriteFailed;
    result.detail = QStringLiteral("Could not save \"%1\": %2.").arg(path, why);
    return result;
}
} // namespace

void appendCsvField(QString &out, const QString &text)
{
    appendField(out, text);
}

void appendCsvField(QByteArray &out, QByteArrayView utf8)
{
    appendField(out, utf8);
}

SaveResult saveCsv(const Worksheet &sheet, const QString &path)
{
    return saveCsv(sheet, path, SaveProgress());
}

SaveResult saveCsv(const Worksheet &sheet, const QString &path, const SaveProgress &progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return writeFailed(path, file.errorString());

    const int width = sheet.columnCount();
    // The cells are UTF-8 already: they go out as they are stored.
    QByteArray chunk;
    chunk.reserve(kChunkSize + 4096);
    const auto flush = [&file, &chunk] {
        const bool written = file.write(chunk) == chunk.size();
        chunk.resize(0); // keeps the capacity
        return written;
    };
    for (int r = 0; r < sheet.rowCount(); ++r) {
        int c = 0;
        for (const QUtf8StringView text : sheet.rowCells(r)) {
            if (c++ > 0)
                chunk += ',';
            appendCsvField(chunk, QByteArrayView(text.data(), text.size()));
        }
        for (; c < width; ++c) {
            if (c > 0)
                chunk += ',';
        }
        chunk += "\r\n";
        if (chunk.size() >= kChunkSize && !flush()) {
            file.cancelWriting();
            return writeFailed(path, file.errorString());
        }
        if ((r + 1) % kProgressRows == 0 && progress && !progress(r + 1, sheet.rowCount())) {
            file.cancelWriting();
            SaveResult result;
            result.status = SaveStatus::Cancelled;
            return result;
        }
    }
    if (!chunk.isEmpty() && !flush()) {
        file.cancelWriting();
        return writeFailed(path, file.errorString());
    }
    if (!file.commit())
        return writeFailed(path, file.errorString());

    SaveResult result;
    const auto pictures = static_cast<qsizetype>(sheet.pictures().size());
    if (pictures > 0) {
        result.warnings << QStringLiteral("A CSV file holds no pictures: %1 picture(s) of sheet \"%2\" were not saved.")
                               .arg(pictures)
                               .arg(sheet.name());
    }
    return result;
}

} // namespace servers::sheet
