/*
 * Reads the style sheet from the table stream of Word 97 and later files and keeps, for each
 * style, its base style and the list that its paragraph properties name through sprmPIlfo and
 * sprmPIlvl. listOf resolves a style's list by walking up its base-style chain, and the nearest
 * style that sets each value wins. For Word 6/95 files, or a sheet outside the table stream, the
 * constructor keeps no styles, so listOf gives an empty result.
 */
#include "servers/word/doc/WordBinaryStyles.h"

#include "servers/word/doc/WordBinaryProperties.h"

namespace servers::word {

namespace {

constexpr quint16 kSprmPIlvl = 0x260A;
constexpr quint16 kSprmPIlfo = 0x460B;
constexpr int kParagraphStyle = 1; // stk
constexpr int kNoStyle = 0x0FFF;
constexpr int kMaxStyles = 4096;
constexpr int kMaxBaseChain = 16;

} // namespace

WordBinaryStyles::WordBinaryStyles(const WordBinaryFib &fib, ByteSpan table)
{
    if (fib.word6 || !table.contains(fib.stshf.fc, fib.stshf.lcb))
        return;
    const ByteSpan stsh = table.sub(fib.stshf.fc, fib.stshf.lcb);
    // The STSHI follows its own 2-byte size, and the number of styles is capped at kMaxStyles.
    const qint64 cbStshi = stsh.u16(0);
    const int count = qMin<int>(stsh.u16(2), kMaxStyles);
    const qint64 baseBytes = stsh.u16(4); // cbSTDBaseInFile
    qint64 offset = 2 + cbStshi;
    // Each STD follows a 2-byte size. A style too short to read still takes its slot, so that istd
    // keeps indexing m_styles.
    for (int istd = 0; istd < count && stsh.contains(offset, 2); ++istd) {
        const qint64 cbStd = stsh.u16(offset);
        const ByteSpan std = stsh.sub(offset + 2, cbStd);
        offset += 2 + cbStd;
        Style style;
        if (std.size() < baseBytes || baseBytes < 10) {
            m_styles.push_back(style);
            continue;
        }
        // The base style sits in the upper 12 bits of the second word; 0x0FFF becomes -1, which
        // ends the chain in listOf. The low 4 bits give the style kind.
        const int base = std.u16(2) >> 4;
        style.base = base == kNoStyle ? -1 : base;
        // The name (a count, the characters and a terminating zero), then the UPXs; a paragraph
        // style's first one holds its paragraph properties: cbUpx, istd, grpprl.
        const qint64 name = baseBytes;
        // With baseBytes 10 and a 5-character name: 10 + 2 + 10 + 2 = 24, which is already even;
        // an odd result such as 25 is rounded up to 26.
        qint64 upx = name + 2 + 2 * static_cast<qint64>(std.u16(name)) + 2;
        upx += upx % 2;
        if ((std.u16(2) & 0x0F) == kParagraphStyle && std.contains(upx, 2)) {
            const qint64 cbUpx = std.u16(upx);
            // The 2-byte cbUpx and 2-byte istd are skipped, so the modifiers start at upx + 4 and
            // are cbUpx - 2 bytes long.
            const ByteSpan grpprl = cbUpx >= 2 ? std.sub(upx + 4, cbUpx - 2) : ByteSpan();
            forEachSprm(grpprl, false, [&](quint16 sprm, qint64 operand) {
                if (sprm == kSprmPIlfo)
                    style.list.ilfo = static_cast<qint16>(grpprl.u16(operand));
                else if (sprm == kSprmPIlvl)
                    style.list.ilvl = grpprl.u8(operand);
            });
        }
        m_styles.push_back(style);
    }
}

WordBinaryStyles::StyleList WordBinaryStyles::listOf(int istd) const
{
    StyleList result;
    // At most 16 steps, so a chain that loops ends; an istd outside the table also stops the walk.
    for (int step = 0; step < kMaxBaseChain && istd >= 0 && istd < static_cast<int>(m_styles.size()); ++step) {
        const Style &style = m_styles[istd];
        if (!result.ilfo)
            result.ilfo = style.list.ilfo;
        if (!result.ilvl)
            result.ilvl = style.list.ilvl;
        istd = style.base;
    }
    return result;
}

} // namespace servers::word
