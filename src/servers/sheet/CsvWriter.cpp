#include "servers/sheet/CsvWriter.h"

#include "servers/sheet/Worksheet.h"

#include <QSaveFile>

namespace servers::sheet {

namespace {
// Large enough to keep the number of write calls small on a million rows, small enough to
// keep memory flat.
constexpr qsizetype kChunkSize = 1 << 20;
// Progress is told after this many rows.
constexpr int kProgressRows = 4096;

bool needsQuotes(const QString &text)
{
    if (text.isEmpty())
        return false;
    if (text.front() == QLatin1Char(' ') || text.back() == QLatin1Char(' '))
        return true;
    for (const QChar ch : text) {
        if (ch == QLatin1Char(',') || ch == QLatin1Char('"') || ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
            return true;
    }
    return false;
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
    if (!needsQuotes(text)) {
        out += text;
        return;
    }
    out += QLatin1Char('"');
    for (const QChar ch : text) {
        if (ch == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += ch;
    }
    out += QLatin1Char('"');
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
    // Text is gathered as UTF-16 and converted once per chunk, not once per field.
    QString chunk;
    chunk.reserve(kChunkSize + 4096);
    const auto flush = [&file, &chunk] {
        const QByteArray bytes = chunk.toUtf8();
        chunk.resize(0); // keeps the capacity
        return file.write(bytes) == bytes.size();
    };
    for (int r = 0; r < sheet.rowCount(); ++r) {
        const QStringList &cells = sheet.row(r);
        for (int c = 0; c < width; ++c) {
            if (c > 0)
                chunk += QLatin1Char(',');
            if (c < cells.size())
                appendCsvField(chunk, cells.at(c));
        }
        chunk += QLatin1String("\r\n");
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
