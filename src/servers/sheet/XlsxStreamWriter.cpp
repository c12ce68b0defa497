/*
 * Writes an .xlsx package while rows are still arriving. Each sheet's markup goes into one byte
 * buffer that is handed in chunks of about 256 KiB to a BackgroundZipWriter over a QSaveFile, so a
 * whole sheet is never held in memory. Calls go in this order: beginSheet, then writeRow with
 * rising rows, then further sheets, then finish. finish closes the last sheet, writes the content
 * types, relationships, workbook list and a minimal stylesheet, then commits. The first failure is
 * kept in m_failure and cancels the save, and later calls return it.
 */
#include "servers/sheet/XlsxStreamWriter.h"

#include "servers/sheet/CellText.h"
#include "servers/sheet/SheetNames.h"
#include "servers/sheet/Workbook.h"
#include "servers/sheet/XlsxWriter.h"
#include "servers/sheet/BackgroundZipWriter.h"

#include <QLocale>
#include <QSaveFile>

#include <charconv>
#include <cstdio>
#include <cstring>

namespace servers::sheet {

namespace {
// Markup is compressed in pieces of about this size.
constexpr qsizetype kXmlChunk = 256 * 1024;

const char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char kMainNamespace[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRelationshipNamespace[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Counts in messages use English digit grouping, so 1048576 reads as 1,048,576 whatever the system
// locale.
QString number(qint64 value)
{
    return QLocale(QLocale::English).toString(value);
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "_xHHHH_" at `p`: spreadsheet readers turn it into the character HHHH.
bool isEscapeSequence(const char *p, const char *end)
{
    // All seven bytes must lie before `end`, with a lowercase x; "_X0041_" or a cut-off "_x004" is
    // left alone.
    return end - p >= 7 && p[0] == '_' && p[1] == 'x' && isHexDigit(p[2]) && isHexDigit(p[3]) && isHexDigit(p[4])
        && isHexDigit(p[5]) && p[6] == '_';
}

// U+FFFE and U+FFFF in UTF-8.
bool isNonCharacter(const char *p, const char *end)
{
    // Both non-characters start EF BF; a third byte of BE or BF tells U+FFFE from U+FFFF.
    return end - p >= 3 && static_cast<uchar>(p[0]) == 0xEF && static_cast<uchar>(p[1]) == 0xBF
        && (static_cast<uchar>(p[2]) == 0xBE || static_cast<uchar>(p[2]) == 0xBF);
}

// The most bytes one byte of cell text becomes in the markup ("_x0001_").
constexpr qsizetype kMaxEscapeBytes = 7;

char *put(char *out, QByteArrayView bytes)
{
    // There is no bounds check here; the caller must have sized the buffer.
    std::memcpy(out, bytes.data(), static_cast<size_t>(bytes.size()));
    return out + bytes.size();
}

// Writes valid UTF-8 cell text at `out` as it stands in the markup, and returns where it ends;
// there must be room for kMaxEscapeBytes per byte of text. Characters XML 1.0 cannot carry
// (controls other than tab and line feed, U+FFFE, U+FFFF) and the carriage return (a reader turns
// it into a line feed) are written as "_xHHHH_", and a literal "_xHHHH_" has its "_" escaped so
// that it reads back as written. Runs of ordinary bytes are copied whole.
char *writeEscaped(char *out, QByteArrayView text)
{
    const char *p = text.data();
    const char *const end = p + text.size();
    // `run` marks the first byte not yet copied. Pending bytes go out in one copy when an escape
    // or the end is reached.
    const char *run = p;
    char code[16];
    while (p < end) {
        const auto c = static_cast<uchar>(*p);
        QByteArrayView escape;
        int skip = 1;
        if (c == '&') {
            escape = "&amp;";
        } else if (c == '<') {
            escape = "&lt;";
        } else if (c == '>') {
            escape = "&gt;";
        } else if (c < 0x20 && c != '\t' && c != '\n') {
            // This branch includes the carriage return, so 0x0D becomes "_x000D_"; tab and line
            // feed pass unchanged.
            escape = QByteArrayView(code, std::snprintf(code, sizeof code, "_x%04X_", c));
        } else if (c == 0xEF && isNonCharacter(p, end)) {
            // EF BF BE gives 0xFFFE and EF BF BF gives 0xFFFF; all three bytes are consumed.
            const int nonCharacter = 0xFFFE + (static_cast<uchar>(p[2]) - 0xBE);
            escape = QByteArrayView(code, std::snprintf(code, sizeof code, "_x%04X_", nonCharacter));
            skip = 3;
        } else if (c == '_' && isEscapeSequence(p, end)) {
            // Only the leading underscore is replaced, so "_x0041_" comes out as "_x005F_x0041_"
            // and reads back as those seven characters.
            escape = "_x005F_";
        }
        // With no escape, the byte stays in the pending run.
        if (escape.isNull()) {
            ++p;
            continue;
        }
        out = put(out, QByteArrayView(run, p - run));
        out = put(out, escape);
        p += skip;
        run = p;
    }
    return put(out, QByteArrayView(run, end - run));
}

// UTF-16 length of valid UTF-8: every byte that does not continue a character, and one more for
// each four-byte character (a surrogate pair).
qsizetype utf16Length(QByteArrayView utf8)
{
    qsizetype units = 0;
    for (const char byte : utf8) {
        const auto c = static_cast<uchar>(byte);
        // For example, "é" is C3 A9 and counts as one unit. A four-byte character starting F0
        // counts 1, plus 1 more because the byte is F0 or above, for two units.
        units += (c & 0xC0) != 0x80;
        units += c >= 0xF0;
    }
    return units;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

QByteArray escapedAttribute(const QString &text)
{
    QByteArray out = text.toUtf8();
    // "&" is replaced first so the entities added after it are not escaped again. The quote is
    // escaped because the text goes inside double-quoted attributes.
    out.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace("\"", "&quot;");
    return out;
}
} // namespace

XlsxStreamWriter::XlsxStreamWriter(QString path)
    : m_path(std::move(path))
{ }

XlsxStreamWriter::~XlsxStreamWriter()
{
    // An unfinished save is discarded. After finish() succeeds, no zip or file is left, so this
    // only sets m_done again.
    cancel();
}

SaveResult XlsxStreamWriter::fail(SaveStatus status, const QString &detail)
{
    // m_failure tests true while nothing has failed. Only the first failure is recorded and
    // cancels the save; later calls get that result unchanged.
    if (m_failure) {
        m_failure.status = status;
        m_failure.detail = detail;
        // Only a limit failure names a sheet, the index sheetCount() - 1; every other failure
        // reports -1.
        m_failure.sheetIndex = status == SaveStatus::LimitExceeded ? sheetCount() - 1 : -1;
        cancel();
    }
    return m_failure;
}

SaveResult XlsxStreamWriter::failFromZip()
{
    // The zip writer's error is used when it has failed, otherwise the file's. m_file must
    // therefore still exist when this is called.
    const QString why = m_zip && m_zip->failed() ? m_zip->errorString() : m_file->errorString();
    return fail(SaveStatus::WriteFailed, QStringLiteral("Could not save \"%1\": %2.").arg(m_path, why));
}

void XlsxStreamWriter::cancel()
{
    // The zip writer was built over *m_file, so it is destroyed first. cancelWriting then drops
    // the temporary file and leaves the target as it was.
    m_zip.reset();
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
    // Once set, beginSheet and finish refuse further work.
    m_done = true;
}

bool XlsxStreamWriter::open()
{
    // The file is opened by the first sheet; later calls reuse it.
    if (m_file)
        return true;
    m_file = std::make_unique<QSaveFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        // fail() cancels, which releases the file that could not be opened.
        fail(SaveStatus::WriteFailed, QStringLiteral("Could not save \"%1\": %2.").arg(m_path, m_file->errorString()));
        return false;
    }
    m_zip = std::make_unique<BackgroundZipWriter>(*m_file);
    return true;
}

bool XlsxStreamWriter::flushXml(bool always)
{
    // Below one chunk the markup stays buffered, unless `always` is set, as at the end of a sheet.
    if (!always && m_xml.size() < kXmlChunk)
        return true;
    // The compressor takes the markup; the next goes into a buffer it is done with, if any.
    const bool written = m_zip->write(std::exchange(m_xml, m_zip->takeSpareBuffer()));
    // Twice a chunk, so a row appended past the threshold usually fits without the buffer growing
    // before the next flush.
    m_xml.reserve(2 * kXmlChunk);
    return written;
}

const QByteArray &XlsxStreamWriter::columnLetters(int column)
{
    // Letters are computed once per column and cached. The returned reference stays valid only
    // until a call with a higher column grows the vector.
    while (static_cast<int>(m_columnLetters.size()) <= column)
        m_columnLetters.push_back(servers::sheet::columnLetters(static_cast<int>(m_columnLetters.size())).toLatin1());
    return m_columnLetters[static_cast<size_t>(column)];
}

SaveResult XlsxStreamWriter::beginSheet(const QString &name)
{
    if (!m_failure)
        return m_failure;
    if (m_done)
        return fail(SaveStatus::WriteFailed, QStringLiteral("Could not save \"%1\": it was closed.").arg(m_path));
    // Opens the file for the first sheet and closes any open sheet. If open() failed, m_failure
    // already holds that error and m_file is gone, so failFromZip must not run. Otherwise the zip
    // or file error is reported.
    if (!open() || !endSheet())
        return m_failure ? failFromZip() : m_failure;
    // An empty workbook lets sheetNameProblem judge the name alone. Duplicates are checked below
    // against the names taken so far, ignoring case.
    static const Workbook kNoSheets { QString() };
    if (const QString problem = sheetNameProblem(name, kNoSheets); !problem.isEmpty())
        return fail(SaveStatus::WriteFailed, QStringLiteral("Could not save \"%1\": %2").arg(m_path, problem));
    for (const QString &taken : std::as_const(m_sheetNames)) {
        if (taken.compare(name, Qt::CaseInsensitive) == 0)
            return fail(SaveStatus::WriteFailed,
                QStringLiteral("Could not save \"%1\": two sheets are named \"%2\".").arg(m_path, name));
    }
    m_sheetNames.append(name);
    m_inSheet = true;
    // -1 lets row 0 be the first row written.
    m_lastRow = -1;
    // sheetCount() numbers the entry; finish() uses the same numbers for each sheet's sheetId, rId
    // and content-type override.
    if (!m_zip->beginEntry(QByteArrayLiteral("xl/worksheets/sheet") + QByteArray::number(sheetCount()) + ".xml"))
        return failFromZip();
    m_xml += kXmlDeclaration;
    // Only the first sheet is marked tabSelected, matching activeTab 0 in the workbook part.
    m_xml += QByteArrayLiteral("<worksheet xmlns=\"") + kMainNamespace + "\" xmlns:r=\"" + kRelationshipNamespace
        + "\"><sheetViews><sheetView " + (sheetCount() == 1 ? "tabSelected=\"1\" " : "")
        + R"(workbookViewId="0"/></sheetViews><sheetFormatPr defaultRowHeight="15"/><sheetData>)";
    return m_failure;
}

SaveResult XlsxStreamWriter::writeRow(qint64 row, const QStringList &cells)
{
    return writeRow(row, Utf8Row(cells).cells());
}

SaveResult XlsxStreamWriter::writeRow(qint64 row, Utf8Cells cells)
{
    if (!m_failure)
        return m_failure;
    // Rows must rise strictly. A repeated or lower row, or a row written with no sheet begun,
    // fails the whole save.
    if (!m_inSheet || row <= m_lastRow)
        return fail(SaveStatus::WriteFailed,
            QStringLiteral("Could not save \"%1\": rows were written out of order.").arg(m_path));
    const QString &sheet = m_sheetNames.constLast();
    // Rows are 0-based, so the row must stay below kRows.
    if (row >= xlsxlimits::kRows) {
        return fail(SaveStatus::LimitExceeded,
            QStringLiteral("Sheet \"%1\" has more than %2 rows; an .xlsx sheet holds at most %2 rows.")
                .arg(sheet, number(xlsxlimits::kRows)));
    }
    const auto width = static_cast<qsizetype>(cells.size());
    if (width > xlsxlimits::kColumns) {
        return fail(SaveStatus::LimitExceeded,
            QStringLiteral("Row %1 of sheet \"%2\" has %3 columns; an .xlsx sheet holds at most %4 columns.")
                .arg(number(row + 1), sheet, number(width), number(xlsxlimits::kColumns)));
    }
    // Recorded before the cells are checked; a cell that fails below ends the save anyway.
    m_lastRow = row;
    char rowNumber[24];
    const QByteArrayView rowView(
        rowNumber, std::to_chars(rowNumber, rowNumber + sizeof rowNumber, row + 1).ptr - rowNumber);
    bool started = false;
    for (qsizetype c = 0; c < width; ++c) {
        const QByteArrayView text = cells[static_cast<size_t>(c)];
        // Empty cells produce no markup. A row of only empty cells writes no row element but still
        // counts as written.
        if (text.isEmpty())
            continue;
        // A character takes at least one byte, so only long cells need counting.
        if (text.size() > xlsxlimits::kCellCharacters) {
            // The UTF-16 count is what is compared. A cell of kCellCharacters letters like "é"
            // passes, although its byte length is twice the limit.
            if (const qsizetype units = utf16Length(text); units > xlsxlimits::kCellCharacters) {
                return fail(SaveStatus::LimitExceeded,
                    QStringLiteral("Cell %1 of sheet \"%2\" holds %3 characters; an .xlsx cell holds at most %4 "
                                   "characters.")
                        .arg(QString::fromLatin1(columnLetters(static_cast<int>(c)) + rowView.toByteArray()), sheet,
                            number(units), number(xlsxlimits::kCellCharacters)));
            }
        }
        // The row element opens at the first non-empty cell, so it is never written empty.
        if (!started) {
            m_xml += "<row r=\"";
            m_xml += rowView;
            m_xml += "\">";
            started = true;
        }
        appendCell(columnLetters(static_cast<int>(c)), rowView, text);
    }
    if (started)
        m_xml += "</row>";
    // Hands the markup to the compressor only once a chunk has built up.
    if (!flushXml(false))
        return failFromZip();
    return m_failure;
}

void XlsxStreamWriter::appendCell(QByteArrayView column, QByteArrayView row, QByteArrayView text)
{
    // Written in place: room for the longest form the cell can take, then cut to what it took.
    constexpr QByteArrayView kMarkup = R"(<c r="" t="inlineStr"><is><t xml:space="preserve"></t></is></c>)";
    const qsizetype used = m_xml.size();
    // The bound covers the fixed text of the longer inline form, the reference, and
    // kMaxEscapeBytes per text byte. For column "B", row "12" and 3 bytes of text it is
    // kMarkup.size() + 1 + 2 + 21.
    m_xml.resize(used + kMarkup.size() + column.size() + row.size() + kMaxEscapeBytes * text.size());
    char *out = put(m_xml.data() + used, "<c r=\"");
    out = put(out, column);
    out = put(out, row);
    if (isPlainNumber(text)) {
        // The digits as they stand: the number they write is the number a reader gets.
        out = put(out, "\"><v>");
        out = put(out, text);
        out = put(out, "</v></c>");
    } else {
        out = put(out, R"(" t="inlineStr"><is><t)");
        // text is never empty here, since writeRow skips empty cells, so front() and back() are
        // valid. A leading or trailing space, tab or line feed needs xml:space so readers keep it.
        if (isSpace(text.front()) || isSpace(text.back()))
            out = put(out, " xml:space=\"preserve\"");
        out = put(out, ">");
        out = writeEscaped(out, text);
        out = put(out, "</t></is></c>");
    }
    // Cuts the buffer back to the bytes actually written.
    m_xml.resize(out - m_xml.constData());
}

bool XlsxStreamWriter::endSheet()
{
    // Called between sheets and by finish; with no sheet open it does nothing.
    if (!m_inSheet)
        return true;
    m_inSheet = false;
    m_xml += "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
             "footer=\"0.3\"/></worksheet>";
    // The rest of the sheet's markup is flushed whatever its size, so it all lands in this entry
    // before it closes.
    return flushXml(true) && m_zip->endEntry();
}

SaveResult XlsxStreamWriter::finish()
{
    if (!m_failure)
        return m_failure;
    // m_done is reached after a successful finish or after any cancel.
    if (m_done)
        return fail(SaveStatus::WriteFailed, QStringLiteral("Could not save \"%1\": it was closed.").arg(m_path));
    // A workbook holds at least one sheet.
    if (m_sheetNames.isEmpty() && !beginSheet(QStringLiteral("Sheet1")))
        return m_failure;
    // Closes the last sheet, or the empty "Sheet1" just begun.
    if (!endSheet())
        return failFromZip();

    QByteArray types = QByteArray(kXmlDeclaration)
        + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/xl/workbook.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          "<Override PartName=\"/xl/styles.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    QByteArray workbook = QByteArray(kXmlDeclaration) + "<workbook xmlns=\"" + kMainNamespace + "\" xmlns:r=\""
        + kRelationshipNamespace + R"("><bookViews><workbookView activeTab="0"/></bookViews><sheets>)";
    QByteArray relationships = QByteArray(kXmlDeclaration)
        + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // Sheet i gets sheetId i and relationship rIdi in the workbook part, plus a content-type
    // override for its part; names are escaped for the attribute.
    for (int i = 1; i <= sheetCount(); ++i) {
        const QByteArray n = QByteArray::number(i);
        types += "<Override PartName=\"/xl/worksheets/sheet" + n
            + R"(.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)";
        workbook += "<sheet name=\"" + escapedAttribute(m_sheetNames.at(i - 1)) + "\" sheetId=\"" + n + "\" r:id=\"rId"
            + n + "\"/>";
        relationships += "<Relationship Id=\"rId" + n
            + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
              "Target=\"worksheets/sheet"
            + n + ".xml\"/>";
    }
    types += "</Types>";
    workbook += "</sheets></workbook>";
    // The styles relationship takes the id after the last sheet: with 3 sheets it is rId4.
    relationships += "<Relationship Id=\"rId" + QByteArray::number(sheetCount() + 1)
        + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
          "Target=\"styles.xml\"/></Relationships>";
    const QByteArray packageRelationships = QByteArray(kXmlDeclaration)
        + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"xl/workbook.xml\"/></Relationships>";
    const QByteArray styles = QByteArray(kXmlDeclaration) + "<styleSheet xmlns=\"" + kMainNamespace
        + "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
          "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
          "patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border><left/><right/><top/><bottom/>"
          "<diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
          "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
          "borderId=\"0\" xfId=\"0\"/></cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
          "builtinId=\"0\"/></cellStyles></styleSheet>";

    // The package parts written after the sheets, each as its own archive entry.
    const std::pair<const char *, const QByteArray *> parts[] = {
        { "[Content_Types].xml", &types },
        { "_rels/.rels", &packageRelationships },
        { "xl/workbook.xml", &workbook },
        { "xl/_rels/workbook.xml.rels", &relationships },
        { "xl/styles.xml", &styles },
    };
    for (const auto &[name, bytes] : parts) {
        if (!m_zip->beginEntry(name) || !m_zip->write(*bytes) || !m_zip->endEntry())
            return failFromZip();
    }
    if (!m_zip->finish())
        return failFromZip();
    // The archive is finished and its writer released before commit, since the writer works over
    // the file that commit puts in place.
    m_zip.reset();
    // The error text is read before the file is released, and fail()'s cancel then finds no file
    // to drop.
    if (!m_file->commit()) {
        const QString why = m_file->errorString();
        m_file.reset();
        return fail(SaveStatus::WriteFailed, QStringLiteral("Could not save \"%1\": %2.").arg(m_path, why));
    }
    m_file.reset();
    // Later calls report the writer as closed.
    m_done = true;
    return m_failure;
}

} // namespace servers::sheet
