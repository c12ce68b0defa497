/*
 * Reads the file information block at the start of a WordDocument stream into a WordBinaryFib.
 * parse() checks the FibBase in order (identifier, nFib range, encryption flag) and then branches.
 * Word 6/95 blocks (nFib up to 105) are read at fixed offsets by parseWord6. Later blocks are
 * walked through their count-prefixed arrays to reach FibRgLw97 and FibRgFcLcb. Both paths fill
 * the shared pairs through readPairs, and any failure sets error and returns nothing.
 */
#include "servers/word/doc/WordBinaryFib.h"

#include <limits>

namespace servers::word {

namespace {

constexpr quint16 kWordIdent = 0xA5EC;
constexpr quint16 kWord6Ident = 0xA5DC;
// The accepted nFib values are 101 to 105 (Word 6/95) and 0xC1 and up (Word 97 and later);
// everything between is rejected as unknown.
constexpr quint16 kWord6 = 101; // 0x65; Word 95 writes 104
constexpr quint16 kLastWord95 = 105;
constexpr quint16 kWord97 = 0x00C1;
constexpr quint16 kComplexFlag = 0x0004;
constexpr quint16 kEncryptedFlag = 0x0100;
constexpr quint16 kWhichTableFlag = 0x0200;
// parse requires 34 bytes, the FibBase plus the csw count that follows it at offset 32.
constexpr qint64 kFibBaseBytes = 32;
// Indices into FibRgFcLcb97 ([MS-DOC] 2.5.6); Word 6/95 keeps the same order up to the piece table.
constexpr int kStshf = 1;
constexpr int kPlcfBteChpx = 12;
constexpr int kPlcfBtePapx = 13;
constexpr int kSttbfFfn = 15;
constexpr int kClx = 33;
constexpr int kPlcSpaMom = 40;
constexpr int kDggInfo = 50;
constexpr int kPlcfTxbxTxt = 56;
constexpr int kPlfLst = 73;
constexpr int kPlfLfo = 74;
constexpr int kCcpTextIndex = 3; // in FibRgLw97, followed by the counts of the other stories
constexpr int kCcpTxbxIndex = 9; // after footnotes, headers, macros, comments and endnotes
// The Word 6/95 block: fcMin at 0x18, ccpText at 0x34, then the (fc, lcb) pairs from 0x58.
constexpr qint64 kWord6FcMin = 0x18;
constexpr qint64 kWord6CcpText = 0x34;
constexpr qint64 kWord6Pairs = 0x58;

FcLcb fcLcbAt(ByteSpan stream, qint64 offset)
{
    return FcLcb { stream.u32(offset), stream.u32(offset + 4) };
}

// The pairs both layouts have, pair(index) giving the one at a FibRgFcLcb97 index.
template<typename Pair> void readPairs(WordBinaryFib &fib, Pair pair)
{
    fib.clx = pair(kClx);
    fib.plcfBteChpx = pair(kPlcfBteChpx);
    fib.plcfBtePapx = pair(kPlcfBtePapx);
    fib.sttbfFfn = pair(kSttbfFfn);
    fib.stshf = pair(kStshf);
}

std::optional<WordBinaryFib> parseWord6(ByteSpan stream, WordBinaryFib fib, CfbError &error)
{
    // kClx (33) is the highest index readPairs asks for, so the block must reach the end of that
    // pair: 0x58 + 8 * 34 = 360 bytes.
    const qint64 end = kWord6Pairs + 8 * (kClx + 1);
    if (!stream.contains(0, end)) {
        error = CfbError::damaged(QStringLiteral("Word 6/95 file information block cut short: the WordDocument "
                                                 "stream has %1 bytes, the block %2")
                                      .arg(stream.size())
                                      .arg(end));
        return std::nullopt;
    }
    fib.word6 = true;
    fib.fcMin = stream.u32(kWord6FcMin);
    fib.ccpText = stream.u32(kWord6CcpText);
    readPairs(fib, [&](int index) { return fcLcbAt(stream, kWord6Pairs + 8 * index); });
    return fib;
}

} // namespace

std::optional<WordBinaryFib> WordBinaryFib::parse(ByteSpan stream, CfbError &error)
{
    // [MS-DOC] 2.5.2 FibBase.
    if (!stream.contains(0, kFibBaseBytes + 2)) {
        error = CfbError::damaged(QStringLiteral("WordDocument stream of %1 bytes is too short for a file "
                                                 "information block")
                                      .arg(stream.size()));
        return std::nullopt;
    }
    WordBinaryFib fib;
    const quint16 ident = stream.u16(0);
    if (ident != kWordIdent && ident != kWord6Ident) {
        error = { ReadStatus::Unsupported,
            QStringLiteral("not a Word document: identifier 0x%1, expected 0xa5ec").arg(ident, 0, 16) };
        return std::nullopt;
    }
    fib.nFib = stream.u16(2);
    // For example, nFib 100 is reported as older than Word 6.0, and nFib 150 as unknown.
    if (fib.nFib < kWord6 || (fib.nFib > kLastWord95 && fib.nFib < kWord97)) {
        error = { ReadStatus::Unsupported,
            QStringLiteral("Word document format nFib %1 is %2; this program reads Word 6.0, Word 95 and "
                           "Word 97 and later: save it in a newer format")
                .arg(fib.nFib)
                .arg(fib.nFib < kWord6 ? QStringLiteral("older than Word 6.0") : QStringLiteral("unknown")) };
        return std::nullopt;
    }
    const quint16 flags = stream.u16(0x0A);
    fib.encrypted = (flags & kEncryptedFlag) != 0;
    if (fib.encrypted) {
        error = { ReadStatus::Encrypted, QStringLiteral("the document is password-protected") };
        return std::nullopt;
    }
    // In Word 6/95 files fComplex decides whether the piece table is read or the text is one run
    // from fcMin.
    fib.complex = (flags & kComplexFlag) != 0;
    fib.lid = stream.u16(6);
    if (fib.nFib <= kLastWord95)
        return parseWord6(stream, fib, error);
    // Word 97 and later text is always read through the piece table, whatever the flag says.
    fib.complex = true;
    fib.tableIsOne = (flags & kWhichTableFlag) != 0;

    // [MS-DOC] 2.5.1: csw, fibRgW, cslw, fibRgLw, cbRgFcLcb, fibRgFcLcbBlob, each sized by its count.
    qint64 offset = kFibBaseBytes;
    const quint16 csw = stream.u16(offset);
    // Each array's size comes from the count before it. For example, with csw 14, cslw sits at 32
    // + 2 + 28 = 62 and rgLw at 64; with cslw 22, cbRgFcLcb sits at 64 + 88 = 152 and rgFcLcb at
    // 154.
    offset += 2 + 2 * static_cast<qint64>(csw);
    const quint16 cslw = stream.u16(offset);
    const qint64 rgLw = offset + 2;
    offset = rgLw + 4 * static_cast<qint64>(cslw);
    const quint16 cbRgFcLcb = stream.u16(offset);
    const qint64 rgFcLcb = offset + 2;
    // cslw must reach index 3 so that ccpText exists, and cbRgFcLcb must reach index 33 so that
    // the piece table pair exists. Pairs past cbRgFcLcb are handled later as empty.
    if (!stream.contains(rgLw, 4 * static_cast<qint64>(cslw)) || cslw <= kCcpTextIndex
        || !stream.contains(rgFcLcb, 8 * static_cast<qint64>(cbRgFcLcb)) || cbRgFcLcb <= kClx) {
        error = CfbError::damaged(QStringLiteral("file information block cut short or malformed (csw %1, cslw %2, "
                                                 "cbRgFcLcb %3, stream %4 bytes)")
                                      .arg(csw)
                                      .arg(cslw)
                                      .arg(cbRgFcLcb)
                                      .arg(stream.size()));
        return std::nullopt;
    }
    fib.ccpText = stream.u32(rgLw + 4 * kCcpTextIndex);
    // The stories follow each other in one character space ([MS-DOC] 2.4.1); a sum that overflows
    // leaves the text boxes out.
    quint64 storyStart = 0;
    // Sums the counts at indices 3 to 8: text, footnotes, headers, macros, comments and endnotes.
    // The 64-bit total cannot overflow. For example, 1000 + 50 + 20 gives a text-box start of
    // 1070.
    for (int index = kCcpTextIndex; index < kCcpTxbxIndex; ++index)
        storyStart += stream.u32(rgLw + 4 * index);
    // When the count is missing or start plus count exceeds 32 bits, cpTextBoxes and ccpTxbx stay
    // 0, so no text-box story is read.
    if (cslw > kCcpTxbxIndex
        && storyStart + stream.u32(rgLw + 4 * kCcpTxbxIndex) <= std::numeric_limits<quint32>::max()) {
        fib.cpTextBoxes = static_cast<quint32>(storyStart);
        fib.ccpTxbx = stream.u32(rgLw + 4 * kCcpTxbxIndex);
    }
    // An index past cbRgFcLcb yields {0, 0}, which the readers treat as an absent table.
    auto pair = [&](int index) { return index < cbRgFcLcb ? fcLcbAt(stream, rgFcLcb + 8 * index) : FcLcb {}; };
    readPairs(fib, pair);
    // These five pairs are read only here, so in Word 6/95 files they stay zero.
    fib.plfLst = pair(kPlfLst);
    fib.plfLfo = pair(kPlfLfo);
    fib.plcSpaMom = pair(kPlcSpaMom);
    fib.plcfTxbxTxt = pair(kPlcfTxbxTxt);
    fib.dggInfo = pair(kDggInfo);
    return fib;
}

} // namespace servers::word
