#include "servers/word/doc/WordBinaryFib.h"

namespace servers::word {

namespace {

constexpr quint16 kWordIdent = 0xA5EC;
constexpr quint16 kWord97 = 0x00C1;
constexpr quint16 kEncryptedFlag = 0x0100;
constexpr quint16 kWhichTableFlag = 0x0200;
constexpr qint64 kFibBaseBytes = 32;
// Indices into FibRgFcLcb97 ([MS-DOC] 2.5.6).
constexpr int kPlcfBteChpx = 12;
constexpr int kPlcfBtePapx = 13;
constexpr int kClx = 33;
constexpr int kCcpTextIndex = 3; // in FibRgLw97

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
    if (ident != kWordIdent) {
        error = { ReadStatus::Unsupported,
            QStringLiteral("not a Word document: identifier 0x%1, expected 0xa5ec").arg(ident, 0, 16) };
        return std::nullopt;
    }
    fib.nFib = stream.u16(2);
    if (fib.nFib < kWord97) {
        error = { ReadStatus::Unsupported,
            QStringLiteral("Word document format %1 (nFib 0x%2) is older than Word 97, the oldest "
                           "format this program reads; save it in a newer format")
                .arg(fib.nFib <= 0x65 ? QStringLiteral("of Word 6") : QStringLiteral("of Word 95"))
                .arg(fib.nFib, 0, 16) };
        return std::nullopt;
    }
    const quint16 flags = stream.u16(0x0A);
    fib.encrypted = (flags & kEncryptedFlag) != 0;
    if (fib.encrypted) {
        error = { ReadStatus::Encrypted, QStringLiteral("the document is password-protected") };
        return std::nullopt;
    }
    fib.tableIsOne = (flags & kWhichTableFlag) != 0;

    // [MS-DOC] 2.5.1: csw, fibRgW, cslw, fibRgLw, cbRgFcLcb, fibRgFcLcbBlob, each sized by its count.
    qint64 offset = kFibBaseBytes;
    const quint16 csw = stream.u16(offset);
    offset += 2 + 2 * static_cast<qint64>(csw);
    const quint16 cslw = stream.u16(offset);
    const qint64 rgLw = offset + 2;
    offset = rgLw + 4 * static_cast<qint64>(cslw);
    const quint16 cbRgFcLcb = stream.u16(offset);
    const qint64 rgFcLcb = offset + 2;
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
    auto pair = [&](int index) {
        return FcLcb { stream.u32(rgFcLcb + 8 * index), stream.u32(rgFcLcb + 8 * index + 4) };
    };
    fib.clx = pair(kClx);
    fib.plcfBteChpx = pair(kPlcfBteChpx);
    fib.plcfBtePapx = pair(kPlcfBtePapx);
    return fib;
}

} // namespace servers::word
