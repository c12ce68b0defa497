#include "servers/sheet/DelimitedText.h"

#include "servers/sheet/Worksheet.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace servers::sheet {

TextReadResult readDelimitedText(const QString &path, QChar delimiter, Worksheet &sheet)
{
    const QFileInfo info(path);
    if (!info.exists())
        return { TextReadStatus::FileNotFound, QStringLiteral("the file does not exist"), false };
    if (!info.isFile())
        return { TextReadStatus::NotAFile, QStringLiteral("it is a folder, not a file"), false };
    if (info.size() > kMaxDelimitedTextBytes) {
        return { TextReadStatus::TooLarge,
            QStringLiteral("the file holds %1 bytes; text files larger than %2 MiB are not read")
                .arg(info.size())
                .arg(kMaxDelimitedTextBytes / (1024 * 1024)),
            false };
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { TextReadStatus::IoError, file.errorString(), false };
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return { TextReadStatus::IoError, file.errorString(), false };
    // The file may have grown since it was measured.
    if (bytes.size() > kMaxDelimitedTextBytes) {
        return { TextReadStatus::TooLarge,
            QStringLiteral("the file grew beyond %1 MiB while it was read").arg(kMaxDelimitedTextBytes / (1024 * 1024)),
            false };
    }
    file.close();

    // The staged text is always UTF-8. Other bytes are not refused: they become U+FFFD, so the
    // rest of the text still arrives and the damage is visible in the cell. A leading byte order
    // mark is dropped rather than kept as text. Lines are decoded one by one (line ends are
    // single bytes in UTF-8), so the whole text is never held a second time as UTF-16; a line
    // without a delimiter becomes its cell as decoded, without another copy.
    constexpr char kBom[] = "\xEF\xBB\xBF";
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    if (bytes.startsWith(kBom))
        p += 3;
    QStringDecoder decoder(
        QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    bool replaced = false;
    int row = 0;
    while (p < end) {
        const char *lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r')
            ++lineEnd;
        QString line = decoder.decode(QByteArrayView(p, lineEnd - p));
        replaced = replaced || decoder.hasError();
        if (!line.contains(delimiter)) {
            if (!line.isEmpty())
                sheet.setRow(row, QStringList { std::move(line) });
        } else {
            splitDelimitedText(line, delimiter, sheet, row);
        }
        ++row;
        p = lineEnd;
        if (p < end)
            p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
    }
    return { TextReadStatus::Ok, QString(), replaced };
}

namespace {

// Empty cells stay null strings, so they cost no allocation.
QString cellText(const char16_t *begin, const char16_t *end)
{
    return begin == end ? QString() : QString(reinterpret_cast<const QChar *>(begin), end - begin);
}

} // namespace

void splitDelimitedText(QStringView text, QChar delimiter, Worksheet &sheet, int firstRow)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    const char16_t delim = delimiter.unicode();
    int row = firstRow;

    while (p < end) {
        // Find the line end first, so the row's cells are allocated once.
        const char16_t *lineEnd = p;
        qsizetype delimiters = 0;
        for (; lineEnd < end && *lineEnd != u'\n' && *lineEnd != u'\r'; ++lineEnd)
            delimiters += *lineEnd == delim ? 1 : 0;
        QStringList cells;
        cells.reserve(delimiters + 1);
        const char16_t *cellStart = p;
        for (; p < lineEnd; ++p) {
            if (*p == delim) {
                cells.append(cellText(cellStart, p));
                cellStart = p + 1;
            }
        }
        cells.append(cellText(cellStart, p));
        while (!cells.isEmpty() && cells.constLast().isEmpty())
            cells.removeLast();
        // Empty rows are filled in by the next row that holds something, so trailing ones vanish.
        if (!cells.isEmpty())
            sheet.setRow(row, std::move(cells));
        ++row;

        if (p < end) {
            if (*p == u'\r' && p + 1 < end && p[1] == u'\n')
                p += 2;
            else
                ++p;
        }
    }
}

} // namespace servers::sheet
