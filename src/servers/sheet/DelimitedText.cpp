#include "servers/sheet/DelimitedText.h"

#include "servers/sheet/CellStore.h"
#include "servers/sheet/Worksheet.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstring>

namespace servers::sheet {

namespace {

// The file is read this much at a time, so it is never held whole beside the cells made from it.
constexpr qsizetype kReadSlice = qsizetype(1) << 20;

// Splits one line of valid UTF-8 at each `delimiter` (the UTF-8 of one character) into `cells`,
// without the empty cells at its end (so an empty line has none). The views point into `line`.
void splitUtf8Line(QByteArrayView line, QByteArrayView delimiter, std::vector<QByteArrayView> &cells)
{
    cells.clear();
    const char *p = line.data();
    const char *const end = p + line.size();
    const char *cellStart = p;
    const qsizetype width = delimiter.size();
    while (width > 0 && p < end) {
        const auto *hit = static_cast<const char *>(std::memchr(p, delimiter.front(), static_cast<size_t>(end - p)));
        if (!hit)
            break;
        if (end - hit >= width && std::memcmp(hit, delimiter.data(), static_cast<size_t>(width)) == 0) {
            cells.emplace_back(cellStart, hit - cellStart);
            cellStart = hit + width;
            p = cellStart;
        } else {
            p = hit + 1;
        }
    }
    cells.emplace_back(cellStart, end - cellStart);
    while (!cells.empty() && cells.back().isEmpty())
        cells.pop_back();
}

// The cells of one line, for the file read into a sheet and the staged text alike: straight from
// the bytes when they are UTF-8 and the delimiter has a UTF-8 form (no decoded copy), else decoded
// (bytes that are not UTF-8 read as U+FFFD), split and encoded again.
class LineSplitter final
{
public:
    explicit LineSplitter(QChar delimiter)
        : m_delimiter(delimiter)
        , m_delimiterUtf8(delimiter.isSurrogate() ? QByteArray() : QString(delimiter).toUtf8())
        , m_decoder(
              QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom)
    { }

    // Views valid until the next call.
    Utf8Cells split(QByteArrayView line)
    {
        if (!m_delimiterUtf8.isEmpty() && line.isValidUtf8()) {
            splitUtf8Line(line, m_delimiterUtf8, m_cells);
            return m_cells;
        }
        const QString text = m_decoder.decode(line);
        m_replaced = m_replaced || m_decoder.hasError();
        m_decoded.clear();
        for (const QString &cell : splitDelimitedLine(text, m_delimiter))
            m_decoded.push_back(cell.toUtf8());
        m_cells.assign(m_decoded.begin(), m_decoded.end());
        return m_cells;
    }
    bool replaced() const { return m_replaced; }

private:
    QChar m_delimiter;
    QByteArray m_delimiterUtf8;
    QStringDecoder m_decoder;
    std::vector<QByteArrayView> m_cells;
    std::vector<QByteArray> m_decoded;
    bool m_replaced = false;
};

} // namespace

TextReadResult readDelimitedText(
    const QString &path, QChar delimiter, Worksheet &sheet, const std::function<void()> &betweenSlices)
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

    // The staged text is always UTF-8. Other bytes are not refused: they become U+FFFD, so the
    // rest of the text still arrives and the damage is visible in the cell. A leading byte order
    // mark is dropped rather than kept as text. Line ends are single bytes in UTF-8, so lines are
    // found in the bytes; a line that runs past a slice waits for the next one.
    CellStore cells;
    // Cells take about as many bytes as the text they come from.
    cells.reserveText(info.size() + info.size() / 64 + 64);
    LineSplitter splitter(delimiter);
    QByteArray pending;
    qint64 total = 0;
    int row = 0;
    bool atStart = true;
    for (;;) {
        QByteArray slice = file.read(kReadSlice);
        if (file.error() != QFileDevice::NoError)
            return { TextReadStatus::IoError, file.errorString(), false };
        total += slice.size();
        // The file may have grown since it was measured.
        if (total > kMaxDelimitedTextBytes) {
            return { TextReadStatus::TooLarge,
                QStringLiteral("the file grew beyond %1 MiB while it was read")
                    .arg(kMaxDelimitedTextBytes / (1024 * 1024)),
                false };
        }
        const bool atEnd = slice.isEmpty();
        QByteArray bytes = pending.isEmpty() ? std::move(slice) : pending + slice;
        pending.clear();
        const char *p = bytes.constData();
        const char *const end = p + bytes.size();
        if (atStart && bytes.size() >= 3) {
            if (bytes.startsWith("\xEF\xBB\xBF"))
                p += 3;
            atStart = false;
        } else if (atStart && !atEnd) {
            pending = bytes; // too short to tell whether a byte order mark starts it
            continue;
        }
        while (p < end) {
            const char *lineEnd = p;
            while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r')
                ++lineEnd;
            // A line end (or a CR that an LF may follow) at the slice's end is only certain at
            // the end of the file.
            if (!atEnd && (lineEnd == end || (*lineEnd == '\r' && lineEnd + 1 == end))) {
                pending = QByteArray(p, end - p);
                break;
            }
            cells.setRowUtf8(row++, splitter.split(QByteArrayView(p, lineEnd - p)));
            p = lineEnd;
            if (p < end)
                p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
        }
        if (atEnd)
            break;
        if (betweenSlices)
            betweenSlices();
    }
    file.close();
    cells.trimIndex();

    if (sheet.rowCount() == 0)
        sheet.cellStore() = std::move(cells);
    else
        sheet.cellStore().paste(0, 0, cells);
    return { TextReadStatus::Ok, QString(), splitter.replaced() };
}

qint64 forEachDelimitedRow(QByteArrayView utf8, QChar delimiter, qint64 firstRow, bool textStart,
    const std::function<void(qint64 row, Utf8Cells cells)> &row, bool *replaced)
{
    // The staged text is always UTF-8. Other bytes are not refused: they become U+FFFD, so the
    // rest of the text still arrives and the damage is visible in the cell. A leading byte order
    // mark is dropped rather than kept as text. Line ends are single bytes in UTF-8, so a line of
    // valid UTF-8 is split where it stands, without a decoded copy; only a damaged line is decoded
    // (and its cells encoded again).
    constexpr char kBom[] = "\xEF\xBB\xBF";
    const char *p = utf8.data();
    const char *const end = p + utf8.size();
    if (textStart && utf8.startsWith(QByteArrayView(kBom, 3)))
        p += 3;
    LineSplitter splitter(delimiter);
    qint64 line = firstRow;
    while (p < end) {
        const char *lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r')
            ++lineEnd;
        if (const Utf8Cells cells = splitter.split(QByteArrayView(p, lineEnd - p)); !cells.empty())
            row(line, cells);
        ++line;
        p = lineEnd;
        if (p < end)
            p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
    }
    if (replaced)
        *replaced = splitter.replaced();
    return line - firstRow;
}

namespace {

// Empty cells stay null strings, so they cost no allocation.
QString cellText(const char16_t *begin, const char16_t *end)
{
    return begin == end ? QString() : QString(reinterpret_cast<const QChar *>(begin), end - begin);
}

} // namespace

QStringList splitDelimitedLine(QStringView line, QChar delimiter)
{
    const char16_t *p = line.utf16();
    const char16_t *const end = p + line.size();
    const char16_t delim = delimiter.unicode();
    QStringList cells;
    cells.reserve(line.count(delimiter) + 1);
    const char16_t *cellStart = p;
    for (; p < end; ++p) {
        if (*p == delim) {
            cells.append(cellText(cellStart, p));
            cellStart = p + 1;
        }
    }
    cells.append(cellText(cellStart, p));
    while (!cells.isEmpty() && cells.constLast().isEmpty())
        cells.removeLast();
    return cells;
}

void splitDelimitedText(QStringView text, QChar delimiter, Worksheet &sheet, int firstRow)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    int row = firstRow;
    while (p < end) {
        const char16_t *lineEnd = p;
        while (lineEnd < end && *lineEnd != u'\n' && *lineEnd != u'\r')
            ++lineEnd;
        // Empty rows are filled in by the next row that holds something, so trailing ones vanish.
        if (QStringList cells = splitDelimitedLine(QStringView(p, lineEnd), delimiter); !cells.isEmpty())
            sheet.setRow(row, cells);
        ++row;
        p = lineEnd;
        if (p < end)
            p += (*p == u'\r' && p + 1 < end && p[1] == u'\n') ? 2 : 1;
    }
}

} // namespace servers::sheet
