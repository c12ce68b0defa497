#include "servers/word/doc/WordBinaryProperties.h"

namespace servers::word {

namespace {

constexpr qint64 kPageBytes = 512;
constexpr qint64 kBxPapBytes = 13;
constexpr quint32 kPnMask = 0x003FFFFF;

constexpr quint16 kSprmPFInTable = 0x2416;
constexpr quint16 kSprmPFTtp = 0x2417;
constexpr quint16 kSprmPItap = 0x6649;
constexpr quint16 kSprmPFInnerTtp = 0x244C;
constexpr quint16 kSprmCPicLocation = 0x6A03;
constexpr quint16 kSprmTDefTable = 0xD608;
constexpr quint16 kSprmPChgTabs = 0xC615;

// A bin table of count pages: count + 1 FCs, then count 4-byte page numbers.
qint64 pageCount(ByteSpan plc)
{
    return plc.size() >= 12 && (plc.size() - 4) % 8 == 0 ? (plc.size() - 4) / 8 : 0;
}

// The operand size of a property modifier, [MS-DOC] 2.2.5.1 (spra); -1 when it cannot be told.
qint64 operandSize(ByteSpan grpprl, qint64 offset, quint16 sprm)
{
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
    if (sprm == kSprmTDefTable) // a 2-byte size that counts one byte too many, [MS-DOC] 2.9.317
        return grpprl.contains(offset, 2) ? 2 + qMax<qint64>(grpprl.u16(offset) - 1, 0) : -1;
    if (sprm == kSprmPChgTabs) {
        const quint8 cb = grpprl.u8(offset);
        if (cb != 255)
            return 1 + cb;
        // [MS-DOC] 2.6.2: with cb 255, the deleted and added tab lists give the size.
        const qint64 deleted = grpprl.u8(offset + 1);
        const qint64 added = grpprl.u8(offset + 2 + 4 * deleted);
        return 1 + 1 + 4 * deleted + 1 + 3 * added;
    }
    return grpprl.contains(offset, 1) ? 1 + grpprl.u8(offset) : -1;
}

// Calls visit(sprm, operandOffset) for each property modifier; stops at one that overruns.
template<typename Visit> void forEachSprm(ByteSpan grpprl, Visit visit)
{
    qint64 offset = 0;
    while (grpprl.contains(offset, 2)) {
        const quint16 sprm = grpprl.u16(offset);
        const qint64 size = operandSize(grpprl, offset + 2, sprm);
        if (size < 0 || !grpprl.contains(offset + 2, size))
            return;
        visit(sprm, offset + 2);
        offset += 2 + size;
    }
}

} // namespace

WordBinaryProperties::WordBinaryProperties(const WordBinaryFib &fib, ByteSpan table, ByteSpan wordDocument)
    : m_wordDocument(wordDocument)
{
    if (table.contains(fib.plcfBtePapx.fc, fib.plcfBtePapx.lcb)) {
        m_papx = table.sub(fib.plcfBtePapx.fc, fib.plcfBtePapx.lcb);
        m_papxCount = pageCount(m_papx);
    }
    if (table.contains(fib.plcfBteChpx.fc, fib.plcfBteChpx.lcb)) {
        m_chpx = table.sub(fib.plcfBteChpx.fc, fib.plcfBteChpx.lcb);
        m_chpxCount = pageCount(m_chpx);
    }
}

ByteSpan WordBinaryProperties::propertiesAt(ByteSpan plc, qint64 count, qint64 fc, bool paragraph) const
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
    if (low >= count || fc < plc.u32(4 * low))
        return {};
    const qint64 pageOffset = static_cast<qint64>(plc.u32(4 * (count + 1) + 4 * low) & kPnMask) * kPageBytes;
    const ByteSpan page = m_wordDocument.sub(pageOffset, kPageBytes);
    if (page.size() != kPageBytes)
        return {};
    // [MS-DOC] 2.9.74 / 2.9.176: crun in the last byte, crun + 1 FCs, then the offsets.
    const qint64 runs = page.u8(kPageBytes - 1);
    const qint64 entryBytes = paragraph ? kBxPapBytes : 1;
    if (runs == 0 || 4 * (runs + 1) + runs * entryBytes > kPageBytes - 1)
        return {};
    qint64 run = -1;
    for (qint64 i = 0; i < runs; ++i) {
        if (page.u32(4 * i) <= fc && fc < page.u32(4 * (i + 1))) {
            run = i;
            break;
        }
    }
    if (run < 0)
        return {};
    const qint64 at = 2 * static_cast<qint64>(page.u8(4 * (runs + 1) + run * entryBytes));
    if (at == 0)
        return {};
    if (!paragraph) // Chpx, 2.9.39: cb, then cb bytes of modifiers
        return page.sub(at + 1, qMin<qint64>(page.u8(at), kPageBytes - 1 - at - 1));
    // PapxInFkp, 2.9.175: cb (or 0 and cb') in 16-bit words, then istd and the modifiers.
    const quint8 cb = page.u8(at);
    const qint64 start = cb != 0 ? at + 1 : at + 2;
    const qint64 length = cb != 0 ? 2 * cb - 1 : 2 * static_cast<qint64>(page.u8(at + 1));
    const ByteSpan grpprlAndIstd = page.sub(start, length);
    return grpprlAndIstd.size() >= 2 ? grpprlAndIstd.sub(2, grpprlAndIstd.size() - 2) : ByteSpan();
}

std::optional<WordBinaryParagraphTable> WordBinaryProperties::paragraphAt(qint64 fc) const
{
    if (m_papxCount == 0)
        return std::nullopt;
    WordBinaryParagraphTable result;
    const ByteSpan grpprl = propertiesAt(m_papx, m_papxCount, fc, true);
    forEachSprm(grpprl, [&](quint16 sprm, qint64 operand) {
        switch (sprm) {
        case kSprmPFInTable: result.inTable = grpprl.u8(operand) != 0; break;
        case kSprmPFTtp: result.rowEnd = grpprl.u8(operand) != 0; break;
        case kSprmPItap:
            result.depth = static_cast<int>(qBound<qint32>(0, static_cast<qint32>(grpprl.u32(operand)), 1 << 16));
            break;
        case kSprmPFInnerTtp: result.innerRowEnd = grpprl.u8(operand) != 0; break;
        default: break;
        }
    });
    if (result.depth > 0)
        result.inTable = true;
    else if (result.inTable)
        result.depth = 1;
    return result;
}

std::optional<quint32> WordBinaryProperties::pictureLocationAt(qint64 fc) const
{
    if (m_chpxCount == 0)
        return std::nullopt;
    std::optional<quint32> location;
    const ByteSpan grpprl = propertiesAt(m_chpx, m_chpxCount, fc, false);
    forEachSprm(grpprl, [&](quint16 sprm, qint64 operand) {
        if (sprm == kSprmCPicLocation)
            location = grpprl.u32(operand);
    });
    return location;
}

} // namespace servers::word
