// The delimited-text reader of Workbooks.Open, from a file as the sheet server reads it. The first byte
// picks the delimiter.
#include "FuzzSupport.h"

#include "servers/sheet/DelimitedText.h"
#include "servers/sheet/Worksheet.h"

#include <QFile>
#include <QTemporaryFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QChar delimiters[] = { QChar(u'\t'), QChar(u','), QChar(u';'), QChar(u'|') };
    const QChar delimiter = delimiters[data[0] % 4];
    static QTemporaryFile file;
    if (!file.isOpen() && !file.open())
        abort();
    file.resize(0);
    file.seek(0);
    file.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    file.flush();
    servers::sheet::Worksheet sheet(QStringLiteral("Sheet1"));
    (void)servers::sheet::readDelimitedText(file.fileName(), delimiter, sheet);
    return 0;
}
