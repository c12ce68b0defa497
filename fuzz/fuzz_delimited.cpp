// The delimited-text reader of Workbooks.Open, from a file as the sheet server reads it, and the
// same bytes split as the batch command splits its staged text: both must give the same rows. The
// first byte picks the delimiter.
#include "FuzzSupport.h"

#include "servers/sheet/DelimitedText.h"
#include "servers/sheet/Worksheet.h"

#include <QFile>
#include <QTemporaryFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The last is the import's split marker, two bytes in UTF-8.
    static const QChar delimiters[] = { QChar(u'\t'), QChar(u','), QChar(u';'), QChar(u'|'), QChar(0x00B8) };
    const QChar delimiter = delimiters[data[0] % 5];
    static QTemporaryFile file;
    if (!file.isOpen() && !file.open())
        abort();
    file.resize(0);
    file.seek(0);
    file.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    file.flush();
    servers::sheet::Worksheet sheet(QStringLiteral("Sheet1"));
    if (!servers::sheet::readDelimitedText(file.fileName(), delimiter, sheet))
        return 0;
    int rows = 0;
    servers::sheet::forEachDelimitedRow(QByteArrayView(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)),
        delimiter, 0, true, [&](qint64 row, servers::sheet::Utf8Cells cells) {
            QStringList texts;
            for (const QByteArrayView cell : cells)
                texts.append(QString::fromUtf8(cell));
            if (row >= sheet.rowCount() || sheet.row(static_cast<int>(row)) != texts)
                abort();
            ++rows;
        });
    int stored = 0;
    for (int r = 0; r < sheet.rowCount(); ++r)
        stored += sheet.cellStore().cellsInRow(r) > 0 ? 1 : 0;
    if (rows != stored)
        abort();
    return 0;
}
