/*
 * Reads paragraph and character properties of Word binary files: for a byte position in the
 * WordDocument stream it finds the formatted disk page that a bin table assigns to that position,
 * then the run on that page that holds it. The constructor cuts the two bin tables out of the
 * table stream and counts their pages. propertiesAt does the two-level lookup and returns the raw
 * property modifiers (grpprl) together with the style and the run's end. paragraphAt, characterAt
 * and pictureLocationAt walk those modifiers with forEachSprm and keep only the few they need.
 * Operand sizes come from a sprm's top three bits for Word 97 and later, and from a table built at
 * compile time for Word 6/95, so a walk can step over modifiers it ignores.
 */
#include "servers/word/doc/WordBinaryProperties.h"

#include <array>

namespace servers::word {

namespace {

// Disk pages are 512 bytes, so page number pn starts at byte pn * 512 of the WordDocument stream.
constexpr qint64 kPageBytes = 512;
// A BxPap entry is one offset byte and a 12-byte PHE; character pages use one offset byte per run
// instead (entryBytes in propertiesAt).
constexpr qint64 kBxPapBytes = 13;
constexpr qint64 kBxPapBytes6 = 7; // Word 6/95: the offset byte and a 6-byte PHE
// Only the low 22 bits of a Word 97 page number count; the upper bits are masked off.
constexpr quint32 kPnMask = 0x003FFFFF;

// The top three bits of each sprm give its operand size to operandSize: 0x2416 >> 13 = 1 (one
// byte), 0x460B >> 13 = 2 (two bytes), and 0x6649 >> 13 = 3 (four bytes, read with u32).
constexpr quint16 kSprmPFInTable = 0x2416;
constexpr quint16 kSprmPFTtp = 0x2417;
constexpr quint16 kSprmPItap = 0x6649;
constexpr quint16 kSprmPFInnerTtp = 0x244C;
constexpr quint16 kSprmPIlvl = 0x260A;
constexpr quint16 kSprmPIlfo = 0x460B;
constexpr quint16 kSprmCPicLocation = 0x6A03;
constexpr quint16 kSprmCFRMarkDel = 0x0800;
constexpr quint16 kSprmTDefTable = 0xD608;
constexpr quint16 kSprmPChgTabs = 0xC615;

// Word 6/95 sprms are one byte.
constexpr quint16 kSprm6PAnld = 12;
constexpr quint16 kSprm6PNLvlAnm = 13;
constexpr quint16 kSprm6PChgTabs = 23;
constexpr quint16 kSprm6PFInTable = 24;
constexpr quint16 kSprm6PTtp = 25;
constexpr quint16 kSprm6CFStrikeRM = 65; // the deletion mark of Word 6/95
constexpr quint16 kSprm6CFtc = 93;
constexpr quint16 kSprm6CLid = 97;
constexpr quint16 kSprm6TDefTable = 190;

// Operand sizes of the Word 6/95 sprms: a byte count, kVariable (a length byte comes first) or
// kUnknown (the walk stops there).
constexpr qint8 kVariable = -2;
constexpr qint8 kUnknown = -1;
// An inclusive range of one-byte sprm numbers that share one operand size.
struct SprmSizes
{
    quint8 first;
    quint8 last;
    qint8 size;
};
// Paragraphs (2-51), characters (65-119), tables (182-200: a row's properties travel with its last mark).
constexpr SprmSizes kWord6SprmSizes[] = { { 2, 2, 2 }, { 3, 3, kVariable }, { 4, 11, 1 }, { 12, 12, kVariable },
    { 13, 14, 1 }, { 15, 15, kVariable }, { 16, 19, 2 }, { 20, 20, 4 }, { 21, 22, 2 }, { 24, 25, 1 }, { 26, 28, 2 },
    { 29, 29, 1 }, { 30, 36, 2 }, { 37, 37, 1 }, { 38, 43, 2 }, { 44, 44, 1 }, { 45, 49, 2 }, { 50, 51, 1 },
    { 65, 67, 1 }, { 68, 68, kVariable }, { 69, 69, 2 }, { 70, 70, 4 }, { 71, 71, 1 }, { 72, 72, 2 }, { 73, 73, 3 },
    { 74, 74, kVariable }, { 75, 75, 1 }, { 80, 80, 2 }, { 81, 81, kVariable }, { 82, 83, 0 }, { 85, 92, 1 },
    { 93, 93, 2 }, { 94, 94, 1 }, { 95, 95, 3 }, { 96, 97, 2 }, { 98, 98, 1 }, { 99, 99, 2 }, { 100, 102, 1 },
    { 103, 103, kVariable }, { 104, 104, 1 }, { 105, 106, kVariable }, { 107, 107, 2 }, { 108, 108, kVariable },
    { 109, 110, 2 }, { 117, 119, 1 }, { 182, 184, 2 }, { 185, 186, 1 }, { 187, 187, 12 }, { 188, 188, kVariable },
    { 189, 189, 2 }, { 191, 191, kVariable }, { 192, 192, 4 }, { 193, 193, 5 }, { 194, 194, 4 }, { 195, 195, 2 },
    { 196, 196, 4 }, { 197, 198, 2 }, { 199, 199, 5 }, { 200, 200, 4 } };

// Every entry starts as kUnknown, so a sprm missing from the ranges stops a walk. Sprms 23 and 190
// are left out of the ranges on purpose, because operandSize6 sizes them itself.
constexpr std::array<qint8, 256> word6OperandSizes()
{
    std::array<qint8, 256> sizes {};
    for (auto &size : sizes)
        size = kUnknown;
    for (const SprmSizes &range : kWord6SprmSizes) {
        for (int sprm = range.first; sprm <= range.last; ++sprm)
            sizes[sprm] = range.size;
    }
    return sizes;
}
constexpr std::array<qint8, 256> kWord6OperandSizes = word6OperandSizes();

// sprmPChgTabs, [MS-DOC] 2.6.2: with cb 255, the deleted and added tab lists give the size.
qint64 changeTabsSize(ByteSpan grpprl, qint64 offset)
{
    // Unless cb is 255, the operand is a length byte followed by cb bytes. With cb 255, 2 deleted
    // tabs and 1 added tab, the size is 1 + 1 + 8 + 1 + 3 = 14 bytes; the added count sits just
    // past the 4 bytes of each deleted tab.
    const quint8 cb = grpprl.u8(offset);
    if (cb != 255)
        return 1 + cb;
    const qint64 deleted = grpprl.u8(offset + 1);
    const qint64 added = grpprl.u8(offset + 2 + 4 * deleted);
    return 1 + 1 + 4 * deleted + 1 + 3 * added;
}

// The operand size of a property modifier, [MS-DOC] 2.2.5.1 (spra); -1 when it cannot be told.
qint64 operandSize(ByteSpan grpprl, qint64 offset, quint16 sprm)
{
    // spra values 0 and 1 take one byte, 2, 4 and 5 take two, 3 takes four and 7 takes three.
    // Value 6 (variable) falls through to the length-prefixed cases below. For example, 0x6A03
    // gives 3, a four-byte operand.
    switch (sprm >> 13) {
    case 0:
    case 1: return 1;
    case 2:
    case 4:
    case 5: return 2;
    case 3: return 4;
    case 7: return 3;
    default: break;
    }
    // A size word of 10 gives 2 + 9 = 11 bytes; qMax keeps a size word of 0 from going negative.
    if (sprm == kSprmTDefTable) // a 2-byte size that counts one byte too many, [MS-DOC] 2.9.317
        return grpprl.contains(offset, 2) ? 2 + qMax<qint64>(grpprl.u16(offset) - 1, 0) : -1;
    if (sprm == kSprmPChgTabs)
        return changeTabsSize(grpprl, offset);
    // Any other variable operand is a length byte and then that many bytes; -1 when even the
    // length byte is past the end.
    return grpprl.contains(offset, 1) ? 1 + grpprl.u8(offset) : -1;
}

// Unlike the Word 97 case, the Word 6/95 table-definition size is taken as it stands. Masking with
// 0xFF keeps the index inside the 256 entries, and a kUnknown entry comes back as -1 and ends the
// walk.
qint64 operandSize6(ByteSpan grpprl, qint64 offset, quint16 sprm)
{
    if (sprm == kSprm6PChgTabs)
        return changeTabsSize(grpprl, offset);
    if (sprm == kSprm6TDefTable)
        return grpprl.contains(offset, 2) ? 2 + grpprl.u16(offset) : -1;
    const qint8 size = kWord6OperandSizes[sprm & 0xFF];
    if (size == kVariable)
        return grpprl.contains(offset, 1) ? 1 + grpprl.u8(offset) : -1;
    return size;
}

// A bin table of count pages: count + 1 FCs, then count page numbers of 4 bytes (2 in Word 6/95).
qint64 pageCount(ByteSpan plc, qint64 pnBytes)
{
    // A bin table needs at least two FCs and one page number. For example, 28 bytes with 4-byte
    // page numbers gives (28 - 4) / 8 = 3 pages, and 16 bytes with 2-byte page numbers gives 2.
    // Any size that does not fit this layout gives 0, which turns the lookups off.
    return plc.size() >= 8 + pnBytes && (plc.size() - 4) % (4 + pnBytes) == 0 ? (plc.size() - 4) / (4 + pnBytes) : 0;
}

} // namespace

// Every other operand value, 0x80 and 0x82 to 0xFF included, reads as off.
bool isToggleOn(quint8 operand)
{
    return operand == 1 || operand == 0x81;
}

// The operand offset handed to visit is relative to grpprl. An empty grpprl makes no calls, and
// the modifiers before one that stops the walk have already been visited.
void forEachSprm(ByteSpan grpprl, bool word6, const std::function<void(quint16, qint64)> &visit)
{
    const qint64 sprmBytes = word6 ? 1 : 2;
    qint64 offset = 0;
    while (grpprl.contains(offset, sprmBytes)) {
        const quint16 sprm = word6 ? grpprl.u8(offset) : grpprl.u16(offset);
        const qint64 at = offset + sprmBytes;
        const qint64 size = word6 ? operandSize6(grpprl, at, sprm) : operandSize(grpprl, at, sprm);
        // A size of 0 (Word 6/95 sprms 82 and 83) is accepted and moves the walk straight on to
        // the next sprm.
        if (size < 0 || !grpprl.contains(at, size))
            return;
        visit(sprm, at);
        offset = at + size;
    }
}

// When a bin table's fc and lcb reach outside the table stream, its count stays 0 and its lookups
// give nothing. For Word 6/95 the reader passes the WordDocument stream as the table stream.
WordBinaryProperties::WordBinaryProperties(const WordBinaryFib &fib, ByteSpan table, ByteSpan wordDocument)
    : m_wordDocument(wordDocument)
    , m_word6(fib.word6)
{
    const qint64 pnBytes = m_word6 ? 2 : 4;
    if (table.contains(fib.plcfBtePapx.fc, fib.plcfBtePapx.lcb)) {
        m_papx = table.sub(fib.plcfBtePapx.fc, fib.plcfBtePapx.lcb);
        m_papxCount = pageCount(m_papx, pnBytes);
    }
    if (table.contains(fib.plcfBteChpx.fc, fib.plcfBteChpx.lcb)) {
        m_chpx = table.sub(fib.plcfBteChpx.fc, fib.plcfBteChpx.lcb);
        m_chpxCount = pageCount(m_chpx, pnBytes);
    }
}

std::optional<WordBinaryProperties::Exception> WordBinaryProperties::propertiesAt(
    ByteSpan plc, qint64 count, qint64 fc, bool paragraph) const
{
    // Binary search of the bin table for the page whose FC range holds fc.
    qint64 low = 0;
    qint64 high = count;
    while (low < high) {
        const qint64 middle = low + (high - low) / 2;
        if (plc.u32(4 * (middle + 1)) <= fc)
            low = middle + 1;
        else
            high = middle;
    }
    // An fc before the first FC, or at or past the last one, has no page.
    if (low >= count || fc < plc.u32(4 * low))
        return std::nullopt;
    // The page numbers follow the count + 1 FCs.
    const qint64 pns = 4 * (count + 1);
    const qint64 pn = m_word6 ? plc.u16(pns + 2 * low) : plc.u32(pns + 4 * low) & kPnMask;
    const ByteSpan page = m_wordDocument.sub(pn * kPageBytes, kPageBytes);
    // Anything short of a full 512-byte page is refused.
    if (page.size() != kPageBytes)
        return std::nullopt;
    // [MS-DOC] 2.9.74 / 2.9.176: crun in the last byte, crun + 1 FCs, then the offsets.
    const qint64 runs = page.u8(kPageBytes - 1);
    const qint64 entryBytes = !paragraph ? 1 : m_word6 ? kBxPapBytes6 : kBxPapBytes;
    // The FCs and offset bytes must fit before the count byte. A character page can have at most
    // 101 runs (4 * 102 + 101 = 509 <= 511), and a Word 97 paragraph page at most 29 (120 + 377 =
    // 497, while 30 runs would need 514).
    if (runs == 0 || 4 * (runs + 1) + runs * entryBytes > kPageBytes - 1)
        return std::nullopt;
    qint64 run = -1;
    // Run i covers [FC i, FC i+1); an fc that falls in no run gives nothing.
    for (qint64 i = 0; i < runs; ++i) {
        if (page.u32(4 * i) <= fc && fc < page.u32(4 * (i + 1))) {
            run = i;
            break;
        }
    }
    if (run < 0)
        return std::nullopt;
    Exception result;
    // The FC after the run, so a caller can jump to the next run.
    result.end = page.u32(4 * (run + 1));
    // The offset byte counts 16-bit words from the start of the page, so 0x40 means byte 128.
    const qint64 at = 2 * static_cast<qint64>(page.u8(4 * (runs + 1) + run * entryBytes));
    if (at == 0) // the run has the default properties
        return result;
    if (!paragraph) { // Chpx, 2.9.39: cb, then cb bytes of modifiers
        // The length is capped so that the modifiers never reach the run-count byte at the end of
        // the page.
        result.grpprl = page.sub(at + 1, qMin<qint64>(page.u8(at), kPageBytes - 1 - at - 1));
        return result;
    }
    if (m_word6) { // cw, a one-byte istd, then the modifiers: 2 * cw bytes after cw
        // cw counts 16-bit words; the first byte of those words is the istd and the rest are
        // modifiers.
        const ByteSpan rest = page.sub(at + 1, qMin<qint64>(2 * page.u8(at), kPageBytes - 1 - at - 1));
        result.istd = rest.u8(0);
        result.grpprl = rest.size() >= 1 ? rest.sub(1, rest.size() - 1) : ByteSpan();
        return result;
    }
    // PapxInFkp, 2.9.175: cb (or 0 and cb') in 16-bit words, then istd and the modifiers.
    const quint8 cb = page.u8(at);
    // A nonzero cb gives 2 * cb - 1 bytes after it; for example, cb 5 gives 9 bytes: the 2-byte
    // istd and 7 bytes of modifiers. A cb of 0 means the next byte, cb', gives 2 * cb' bytes
    // starting after that byte.
    const qint64 start = cb != 0 ? at + 1 : at + 2;
    const qint64 length = cb != 0 ? 2 * cb - 1 : 2 * static_cast<qint64>(page.u8(at + 1));
    const ByteSpan grpprlAndIstd = page.sub(start, length);
    result.istd = grpprlAndIstd.u16(0);
    result.grpprl = grpprlAndIstd.size() >= 2 ? grpprlAndIstd.sub(2, grpprlAndIstd.size() - 2) : ByteSpan();
    return result;
}

std::optional<WordBinaryParagraph> WordBinaryProperties::paragraphAt(qint64 fc) const
{
    // A missing paragraph bin table gives nothing, while a failed page lookup gives a default
    // paragraph (style 0, outside any table).
    if (m_papxCount == 0)
        return std::nullopt;
    WordBinaryParagraph result;
    const auto papx = propertiesAt(m_papx, m_papxCount, fc, true);
    if (!papx)
        return result;
    result.istd = papx->istd;
    const ByteSpan grpprl = papx->grpprl;
    forEachSprm(grpprl, m_word6, [&](quint16 sprm, qint64 operand) {
        // Word 6/95 sprm numbers are one byte and never match the Word 97 constants, so that
        // branch returns before the switch.
        if (m_word6) {
            if (sprm == kSprm6PFInTable)
                result.inTable = grpprl.u8(operand) != 0;
            else if (sprm == kSprm6PTtp)
                result.rowEnd = grpprl.u8(operand) != 0;
            else if (sprm == kSprm6PNLvlAnm)
                result.autoNumberLevel = grpprl.u8(operand);
            else if (sprm == kSprm6PAnld) // a length byte, then the ANLD
                result.autoNumber = grpprl.sub(operand + 1, grpprl.u8(operand));
            return;
        }
        switch (sprm) {
        case kSprmPFInTable: result.inTable = grpprl.u8(operand) != 0; break;
        case kSprmPFTtp: result.rowEnd = grpprl.u8(operand) != 0; break;
        case kSprmPItap:
            // The table depth is clamped to 0 to 65536, so a negative value read as signed becomes
            // 0.
            result.depth = static_cast<int>(qBound<qint32>(0, static_cast<qint32>(grpprl.u32(operand)), 1 << 16));
            break;
        case kSprmPFInnerTtp: result.innerRowEnd = grpprl.u8(operand) != 0; break;
        case kSprmPIlvl: result.ilvl = grpprl.u8(operand); break;
        case kSprmPIlfo: result.ilfo = static_cast<qint16>(grpprl.u16(operand)); break;
        default: break;
        }
    });
    // Depth and the in-table flag are made to agree, so files without sprmPItap, Word 6/95 among
    // them, still report depth 1 for a table paragraph.
    if (result.depth > 0)
        result.inTable = true;
    else if (result.inTable)
        result.depth = 1;
    return result;
}

std::optional<WordBinaryCharacterRun> WordBinaryProperties::characterAt(qint64 fc) const
{
    // Unlike paragraphAt, a failed lookup gives nothing here, so no run end is ever made up.
    if (m_chpxCount == 0)
        return std::nullopt;
    const auto chpx = propertiesAt(m_chpx, m_chpxCount, fc, false);
    if (!chpx)
        return std::nullopt;
    WordBinaryCharacterRun run;
    run.end = chpx->end;
    const ByteSpan grpprl = chpx->grpprl;
    forEachSprm(grpprl, m_word6, [&](quint16 sprm, qint64 operand) {
        // For Word 97 and later only the deletion mark is read; font and language are kept only
        // for Word 6/95.
        if (!m_word6) {
            if (sprm == kSprmCFRMarkDel)
                run.deleted = isToggleOn(grpprl.u8(operand));
            return;
        }
        if (sprm == kSprm6CFtc)
            run.ftc = grpprl.u16(operand);
        else if (sprm == kSprm6CLid)
            run.lid = grpprl.u16(operand);
        else if (sprm == kSprm6CFStrikeRM)
            run.deleted = isToggleOn(grpprl.u8(operand));
    });
    return run;
}

std::optional<quint32> WordBinaryProperties::pictureLocationAt(qint64 fc) const
{
    // Always nothing for Word 6/95 files, whose reader passes no Data stream.
    if (m_chpxCount == 0 || m_word6)
        return std::nullopt;
    const auto chpx = propertiesAt(m_chpx, m_chpxCount, fc, false);
    if (!chpx)
        return std::nullopt;
    std::optional<quint32> location;
    // When the modifiers hold several picture locations, the last one wins.
    forEachSprm(chpx->grpprl, false, [&](quint16 sprm, qint64 operand) {
        if (sprm == kSprmCPicLocation)
            location = chpx->grpprl.u32(operand);
    });
    return location;
}

} // namespace servers::word
