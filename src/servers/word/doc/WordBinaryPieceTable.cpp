#include "servers/word/doc/WordBinaryPieceTable.h"

#include "servers/word/doc/WordBinaryProperties.h"

#include <algorithm>

namespace servers::word {

namespace {

constexpr quint8 kClxtPrc = 0x01;
constexpr quint8 kClxtPcdt = 0x02;
constexpr qint64 kPcdBytes = 8;
constexpr quint32 kFcMask = 0x3FFFFFFF;
constexpr quint32 kCompressedFlag = 0x40000000;
constexpr quint16 kSprmCFRMarkDel = 0x0800;
// In a Prm0 ([MS-DOC] 2.2.5.3) and in Word 6/95 grpprls, sprms are the one-byte codes of Word 6,
// whose deletion mark is 65.
constexpr quint16 kSprm6CFRMarkDel = 65;

// The deletion a piece's Prm makes: Prm0 holds one sprm and its one-byte operand, Prm1 the index
// of a property modifier entry of the CLX.
std::optional<bool> deletionOf(quint16 prm, const std::vector<ByteSpan> &modifiers, bool word6)
{
    if ((prm & 0x0001) == 0) {
        if (((prm >> 1) & 0x7F) != kSprm6CFRMarkDel)
            return std::nullopt;
        return isToggleOn(static_cast<quint8>(prm >> 8));
    }
    const size_t index = prm >> 1;
    if (index >= modifiers.size())
        return std::nullopt;
    std::optional<bool> deleted;
    const ByteSpan grpprl = modifiers[index];
    forEachSprm(grpprl, word6, [&](quint16 sprm, qint64 operand) {
        if (sprm == (word6 ? kSprm6CFRMarkDel : kSprmCFRMarkDel))
            deleted = isToggleOn(grpprl.u8(operand));
    });
    return deleted;
}

} // namespace

std::optional<WordBinaryPieceTable> WordBinaryPieceTable::read(
    const WordBinaryFib &fib, ByteSpan table, ByteSpan wordDocument, CfbError &error)
{
    if (!fib.complex) {
        // A Word 6/95 file saved in full: one run of 8-bit text from fcMin.
        WordBinaryPieceTable result;
        const WordBinaryPiece piece { 0, fib.ccpText, fib.fcMin, true, std::nullopt };
        if (!wordDocument.contains(piece.byteOffset, fib.ccpText)) {
            error = CfbError::damaged(QStringLiteral("the text (%1 bytes at %2) lies outside the %3-byte WordDocument "
                                                     "stream")
                                          .arg(fib.ccpText)
                                          .arg(fib.fcMin)
                                          .arg(wordDocument.size()));
            return std::nullopt;
        }
        if (fib.ccpText > 0)
            result.m_pieces.push_back(piece);
        return result;
    }
    if (fib.clx.lcb == 0 || !table.contains(fib.clx.fc, fib.clx.lcb)) {
        error = CfbError::damaged(
            QStringLiteral("piece table (%1 bytes at %2) lies outside the %3-byte %4")
                .arg(fib.clx.lcb)
                .arg(fib.clx.fc)
                .arg(table.size())
                .arg(fib.word6 ? QStringLiteral("WordDocument stream") : QStringLiteral("table stream")));
        return std::nullopt;
    }
    const ByteSpan clx = table.sub(fib.clx.fc, fib.clx.lcb);

    // [MS-DOC] 2.9.38: property modifier entries (Prc, 2.9.209) come first and are stepped over.
    qint64 offset = 0;
    ByteSpan plc;
    std::vector<ByteSpan> modifiers;
    while (offset < clx.size()) {
        const quint8 clxt = clx.u8(offset);
        if (clxt == kClxtPrc) {
            const qint16 cbGrpprl = static_cast<qint16>(clx.u16(offset + 1));
            if (cbGrpprl < 0 || !clx.contains(offset + 3, cbGrpprl)) {
                error = CfbError::damaged(
                    QStringLiteral("property modifier at %1 of the piece table has size %2").arg(offset).arg(cbGrpprl));
                return std::nullopt;
            }
            modifiers.push_back(clx.sub(offset + 3, cbGrpprl));
            offset += 3 + cbGrpprl;
            continue;
        }
        if (clxt == kClxtPcdt) {
            const quint32 lcb = clx.u32(offset + 1);
            if (!clx.contains(offset + 5, lcb)) {
                error = CfbError::damaged(QStringLiteral("piece list of %1 bytes overruns the piece table").arg(lcb));
                return std::nullopt;
            }
            plc = clx.sub(offset + 5, lcb);
            break;
        }
        error = CfbError::damaged(
            QStringLiteral("piece table entry of type %1 at %2, expected 1 or 2").arg(clxt).arg(offset));
        return std::nullopt;
    }

    // [MS-DOC] 2.9.178 PlcPcd: n + 1 CPs, then n 8-byte piece descriptors.
    if (plc.size() < 4 + 4 + kPcdBytes || (plc.size() - 4) % (4 + kPcdBytes) != 0) {
        error = CfbError::damaged(QStringLiteral("piece list of %1 bytes does not hold whole pieces").arg(plc.size()));
        return std::nullopt;
    }
    const qint64 count = (plc.size() - 4) / (4 + kPcdBytes);
    const qint64 descriptors = 4 * (count + 1);
    if (plc.u32(0) != 0) {
        error = CfbError::damaged(QStringLiteral("first piece starts at character %1, expected 0").arg(plc.u32(0)));
        return std::nullopt;
    }
    // Every piece, the notes' and headers' too, must end after it starts: a table that runs
    // backwards anywhere is damaged, and reading the part before the fault would hide that.
    for (qint64 i = 0; i < count; ++i) {
        const quint32 cpStart = plc.u32(4 * i);
        const quint32 cpEnd = plc.u32(4 * (i + 1));
        if (cpEnd <= cpStart) {
            error = CfbError::damaged(
                QStringLiteral("piece %1 ends at character %2, not after its start %3").arg(i).arg(cpEnd).arg(cpStart));
            return std::nullopt;
        }
    }
    WordBinaryPieceTable result;
    for (qint64 i = 0; i < count; ++i) {
        const quint32 fc = plc.u32(descriptors + kPcdBytes * i + 2);
        WordBinaryPiece piece;
        piece.cpStart = plc.u32(4 * i);
        piece.cpEnd = plc.u32(4 * (i + 1));
        if (fib.word6) { // Word 6/95 text is 8-bit and fc is its plain offset
            piece.compressed = true;
            piece.byteOffset = fc;
        } else {
            piece.compressed = (fc & kCompressedFlag) != 0;
            // [MS-DOC] 2.9.73 FcCompressed: 8-bit text lies at fc / 2.
            piece.byteOffset = piece.compressed ? (fc & kFcMask) / 2 : (fc & kFcMask);
        }
        piece.deleted = deletionOf(plc.u16(descriptors + kPcdBytes * i + 6), modifiers, fib.word6);
        result.m_all.push_back(piece);
    }
    quint32 previous = 0;
    for (qint64 i = 0; i < count && previous < fib.ccpText; ++i) {
        const quint32 cpEnd = plc.u32(4 * (i + 1));
        WordBinaryPiece piece = result.m_all[i];
        piece.cpEnd = qMin(cpEnd, fib.ccpText);
        const qint64 bytes = static_cast<qint64>(cpEnd - previous) * piece.bytesPerChar();
        if (!wordDocument.contains(piece.byteOffset, bytes)) {
            error = CfbError::damaged(QStringLiteral("piece %1 (%2 bytes at %3) lies outside the %4-byte WordDocument "
                                                     "stream")
                                          .arg(i)
                                          .arg(bytes)
                                          .arg(piece.byteOffset)
                                          .arg(wordDocument.size()));
            return std::nullopt;
        }
        result.m_pieces.push_back(piece);
        previous = cpEnd;
    }
    if (previous < fib.ccpText) {
        error = CfbError::damaged(
            QStringLiteral("pieces end at character %1, the main text has %2").arg(previous).arg(fib.ccpText));
        return std::nullopt;
    }
    return result;
}

std::vector<WordBinaryPiece> WordBinaryPieceTable::piecesIn(quint32 from, quint32 to, ByteSpan wordDocument) const
{
    std::vector<WordBinaryPiece> result;
    quint32 covered = from;
    // The pieces follow each other in character order: start at the one holding from, so that
    // many text boxes over many pieces cost a search each, not a walk.
    auto next = std::upper_bound(
        m_all.cbegin(), m_all.cend(), from, [](quint32 cp, const WordBinaryPiece &piece) { return cp < piece.cpEnd; });
    for (; next != m_all.cend() && covered < to; ++next) {
        const WordBinaryPiece &whole = *next;
        if (whole.cpEnd <= covered || whole.cpStart > covered)
            return {};
        WordBinaryPiece piece = whole;
        piece.byteOffset += static_cast<qint64>(covered - whole.cpStart) * whole.bytesPerChar();
        piece.cpStart = covered;
        piece.cpEnd = qMin(whole.cpEnd, to);
        if (!wordDocument.contains(
                piece.byteOffset, static_cast<qint64>(piece.cpEnd - piece.cpStart) * piece.bytesPerChar()))
            return {};
        result.push_back(piece);
        covered = piece.cpEnd;
    }
    if (covered < to)
        return {};
    return result;
}

} // namespace servers::word
