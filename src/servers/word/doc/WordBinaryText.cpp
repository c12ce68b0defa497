#include "servers/word/doc/WordBinaryText.h"

#include "servers/word/content/Windows1252.h"

#include "servers/word/content/WordBinaryContentBuilder.h"
#include "servers/word/content/WordBinaryPictures.h"
#include "servers/word/doc/WordBinaryAutoNumbers.h"
#include "servers/word/doc/WordBinaryCodePage.h"
#include "servers/word/doc/WordBinaryLists.h"
#include "servers/word/doc/WordBinaryStyles.h"

#include <algorithm>

namespace servers::word {

namespace {

// [MS-DOC] 2.8.25: characters with a meaning of their own in the main text.
constexpr char16_t kPicture = 0x01;
constexpr char16_t kDrawnObject = 0x08;
constexpr char16_t kTab = 0x09;
constexpr char16_t kLineBreak = 0x0B;
constexpr char16_t kPageBreak = 0x0C;
constexpr char16_t kParagraphEnd = 0x0D;
constexpr char16_t kCellMark = 0x07;
constexpr char16_t kFieldBegin = 0x13;
constexpr char16_t kFieldSeparator = 0x14;
constexpr char16_t kFieldEnd = 0x15;
constexpr char16_t kNonBreakingHyphen = 0x1E;
constexpr char16_t kOptionalHyphen = 0x1F;

// The 8-bit text of [MS-DOC] 2.4.1 is Windows-1252; the five bytes that code page leaves
// undefined keep their own value.
char16_t fromCompressed(quint8 byte)
{
    return windows1252ToUnicode(byte);
}

// The picture block of a character, [MS-DOC] 2.9.192 PICFAndOfficeArtData: its size comes first.
ByteSpan pictureBlock(ByteSpan data, quint32 location)
{
    const qint64 size = data.u32(location);
    return data.sub(location, qMin<qint64>(size, data.size() - location));
}

bool isBlank(const platform::ContentRow &row)
{
    return row.pictures.isEmpty()
        && std::all_of(row.cells.cbegin(), row.cells.cend(), [](const QString &cell) { return cell.isEmpty(); });
}

} // namespace

WordBinaryText::WordBinaryText(
    ByteSpan wordDocument, const WordBinaryProperties &properties, ByteSpan data, WordBinaryCodePage *codePage)
    : m_wordDocument(wordDocument)
    , m_properties(properties)
    , m_data(data)
    , m_codePage(codePage)
{ }

ReadResult WordBinaryText::convert(const std::vector<WordBinaryPiece> &pieces)
{
    WordBinaryContentBuilder builder;
    m_builder = &builder;
    walk(pieces);
    placeTextBoxes(std::exchange(m_pendingBoxes, {}));
    if (m_boxes)
        placeTextBoxes(m_boxes->rest());
    m_builder = nullptr;
    if (builder.limitHit())
        return ReadResult::failure(ReadStatus::LimitExceeded,
            QStringLiteral("the document's text passes the limit of %1 characters").arg(limits::kMaxTextCharacters));
    ReadResult result;
    result.content = builder.finish();
    return result;
}

void WordBinaryText::walk(const std::vector<WordBinaryPiece> &pieces)
{
    for (const WordBinaryPiece &piece : pieces) {
        m_pieceDeleted = piece.deleted;
        const qint64 count = piece.cpEnd - piece.cpStart;
        const auto at = [&](qint64 fc) {
            return piece.compressed ? fromCompressed(m_wordDocument.u8(fc)) : m_wordDocument.u16(fc);
        };
        for (qint64 i = 0; i < count && !m_builder->limitHit(); ++i) {
            const qint64 fc = piece.byteOffset + i * piece.bytesPerChar();
            m_cp = piece.cpStart + static_cast<quint32>(i);
            if (piece.compressed && m_codePage) {
                legacyByte(fc);
                continue;
            }
            const char16_t c = at(fc);
            if (c >= 0x20 && !m_paragraphStart && m_fieldsInCode == 0 && !m_pieceDeleted.value_or(runAt(fc).deleted)) {
                // Plain text (every mark is a control character) inside one character run, past a
                // paragraph's start and outside field codes: added as it stands, a run at a time.
                m_plain.clear();
                qint64 next = i;
                for (; next < count; ++next) {
                    const qint64 nextFc = piece.byteOffset + next * piece.bytesPerChar();
                    const char16_t plain = nextFc < m_runEnd ? at(nextFc) : 0;
                    if (plain < 0x20)
                        break;
                    m_plain.push_back(plain);
                }
                m_builder->addText(QStringView(m_plain.data(), static_cast<qsizetype>(m_plain.size())));
                m_previous = m_plain.back();
                i = next - 1;
                continue;
            }
            character(c, fc);
            m_previous = c;
        }
    }
}

const WordBinaryCharacterRun &WordBinaryText::runAt(qint64 fc)
{
    if (fc < m_runStart || fc >= m_runEnd) {
        const auto run = m_properties.characterAt(fc);
        m_run = run.value_or(WordBinaryCharacterRun {});
        m_runStart = fc;
        m_runEnd = run ? qMax(run->end, fc + 1) : fc + 1;
        if (m_codePage)
            m_codePage->select(m_codePage->codePageFor(m_run.ftc, m_run.lid));
    }
    return m_run;
}

void WordBinaryText::legacyByte(qint64 fc)
{
    runAt(fc);
    const QString decoded = m_codePage->feed(m_wordDocument.u8(fc));
    for (const QChar c : decoded) {
        character(c.unicode(), fc);
        m_previous = c.unicode();
    }
}

void WordBinaryText::setTextBoxes(WordBinaryTextBoxes *boxes, const WordBinaryPieceTable *pieceTable)
{
    m_boxes = boxes;
    m_pieceTable = pieceTable;
}

void WordBinaryText::anchor(quint32 cp)
{
    if (!m_boxes)
        return;
    for (const WordBinaryCpRange &story : m_boxes->anchoredAt(cp))
        m_pendingBoxes.push_back(story);
}

// Each box is read as a document of its own, so its paragraphs and tables stay apart from the
// main text's; boxes inside boxes are not looked for (Word anchors none there).
void WordBinaryText::placeTextBoxes(const std::vector<WordBinaryCpRange> &stories)
{
    for (const WordBinaryCpRange &story : stories) {
        const auto pieces = m_pieceTable->piecesIn(story.cpStart, story.cpEnd, m_wordDocument);
        if (pieces.empty())
            continue;
        WordBinaryText box(m_wordDocument, m_properties, m_data, m_codePage);
        box.setNumbering(m_lists, m_styles);
        box.setNumbering(m_autoNumbers);
        WordBinaryContentBuilder builder;
        box.m_builder = &builder;
        box.walk(pieces);
        // Writers close each box's story with a paragraph mark of its own: no row for it.
        platform::Content rows = builder.finish();
        while (!rows.rows.isEmpty() && isBlank(rows.rows.constLast()))
            rows.rows.removeLast();
        if (builder.limitHit() || !m_builder->appendRows(std::move(rows))) {
            m_builder->stopAtLimit();
            return;
        }
    }
}

void WordBinaryText::setNumbering(WordBinaryLists *lists, const WordBinaryStyles *styles)
{
    m_lists = lists;
    m_styles = styles;
}

QString WordBinaryText::labelOf(const WordBinaryParagraph &paragraph)
{
    if (m_autoNumbers)
        return m_autoNumbers->label(paragraph.autoNumberLevel, paragraph.autoNumber);
    std::optional<int> ilfo = paragraph.ilfo;
    std::optional<int> ilvl = paragraph.ilvl;
    if (m_styles && (!ilfo || !ilvl)) {
        const auto style = m_styles->listOf(paragraph.istd);
        ilfo = ilfo ? ilfo : style.ilfo;
        ilvl = ilvl ? ilvl : style.ilvl;
    }
    if (!ilfo || *ilfo <= 0)
        return {};
    return m_lists->label(*ilfo, ilvl.value_or(0));
}

void WordBinaryText::numberParagraph(char16_t first, qint64 fc)
{
    // The properties of a paragraph's first character are those of its mark: the paragraph
    // property runs end at paragraph marks.
    const auto paragraph = m_properties.paragraphAt(fc);
    if (!paragraph)
        return;
    const QString label = labelOf(*paragraph);
    if (label.isEmpty())
        return;
    m_builder->addText(label);
    if (first != kParagraphEnd && first != kCellMark)
        m_builder->addChar(QLatin1Char(' '));
}

void WordBinaryText::character(char16_t c, qint64 fc)
{
    // A paragraph's label goes before its first character (an empty paragraph's mark counts too;
    // a bare cell or row mark does not).
    if (m_paragraphStart && (m_lists || m_autoNumbers) && c != kCellMark)
        numberParagraph(c, fc);
    m_paragraphStart = c == kParagraphEnd || c == kCellMark;
    // Fields ([MS-DOC] 2.8.25): begin, code, separator, result, end. Only results are text, and a
    // field nested in another field's code is code too.
    switch (c) {
    case kFieldBegin:
        m_fields.push_back(false);
        ++m_fieldsInCode;
        return;
    case kFieldSeparator:
        if (!m_fields.empty() && !m_fields.back()) {
            m_fields.back() = true;
            --m_fieldsInCode;
        }
        return;
    case kFieldEnd:
        if (!m_fields.empty()) {
            if (!m_fields.back())
                --m_fieldsInCode;
            m_fields.pop_back();
        }
        return;
    default: break;
    }
    if (m_fieldsInCode > 0)
        return;
    // Deleted text is left out; its paragraph and cell marks still end paragraphs and cells, as
    // the other readers keep a deleted paragraph's break.
    if (m_pieceDeleted.value_or(runAt(fc).deleted) && c != kParagraphEnd && c != kCellMark) {
        if (c == kDrawnObject && m_boxes)
            m_boxes->anchoredAt(m_cp); // a deleted shape takes its text box with it
        return;
    }

    switch (c) {
    case kParagraphEnd:
    case kLineBreak: { // a manual line break ends a row, or separates like a paragraph in a cell
        const bool inTable = inTableAt(fc);
        m_builder->endParagraph(inTable);
        if (c == kParagraphEnd && !inTable)
            placeTextBoxes(std::exchange(m_pendingBoxes, {}));
        return;
    }
    case kCellMark: cellMark(fc); return;
    case kPageBreak: m_builder->pageBreak(); return;
    case kPicture: picture(fc); return;
    case kTab: m_builder->addChar(QLatin1Char('\t')); return;
    case kNonBreakingHyphen: m_builder->addChar(QLatin1Char('-')); return;
    case kDrawnObject: anchor(m_cp); return; // the shape itself is not text; a text box's text is
    case kOptionalHyphen: return;
    default: break;
    }
    if (c < 0x20)
        return; // other marks (footnote and comment references, ...) have no text
    m_builder->addChar(QChar(c));
}

bool WordBinaryText::inTableAt(qint64 fc) const
{
    const auto paragraph = m_properties.paragraphAt(fc);
    if (paragraph)
        return paragraph->inTable;
    // Without paragraph properties, a paragraph between the cells of an unfinished row is taken
    // to belong to its next cell.
    return m_builder->rowOpen();
}

void WordBinaryText::cellMark(qint64 fc)
{
    // The mark ends a cell, or with sprmPFTtp the row. A file without readable paragraph
    // properties (or with a mark they do not put in a table) falls back on the shape Word writes:
    // the row-end mark directly follows the last cell's mark. That guess merges rows around an
    // empty last cell, so it is only the fallback.
    const auto paragraph = m_properties.paragraphAt(fc);
    const bool rowEnd = paragraph && paragraph->inTable ? paragraph->rowEnd : m_previous == kCellMark;
    if (rowEnd) {
        m_builder->endRow();
        placeTextBoxes(std::exchange(m_pendingBoxes, {}));
    } else
        m_builder->endCell();
}

void WordBinaryText::picture(qint64 fc)
{
    if (m_pictures >= limits::kMaxPictures || m_data.size() == 0)
        return;
    // sprmCPicLocation points at the picture's block in the Data stream; without it, take the next
    // image after the last one found, as writers store pictures in text order.
    const auto location = m_properties.pictureLocationAt(fc);
    std::optional<WordBinaryPictures::FoundImage> image;
    if (location && m_data.contains(*location, 4)) {
        image = WordBinaryPictures::findImage(pictureBlock(m_data, *location));
    } else if (m_dataCursor < m_data.size()) {
        image = WordBinaryPictures::findImage(m_data.sub(m_dataCursor, m_data.size() - m_dataCursor));
        if (image)
            m_dataCursor += image->end;
    }
    if (!image)
        return;
    if (auto picture = WordBinaryPictures::pictureFromBytes(image->data, image->mimeType)) {
        m_builder->addPicture(std::move(*picture));
        ++m_pictures;
    }
}

} // namespace servers::word
