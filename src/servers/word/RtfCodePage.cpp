/*
 * Turns RTF bytes into text under the document's current code page. Windows-1252 is decoded here,
 * with a table for the bytes Latin-1 leaves as controls; any other page gets a QStringDecoder
 * found by name, and a page Qt cannot decode falls back to 1252. Because the decoder is kept
 * between decode() calls, a multibyte character split across two calls still decodes.
 */
#include "servers/word/RtfCodePage.h"

namespace servers::word {

namespace {

constexpr int kWindowsLatin1 = 1252;

// Windows-1252 for 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

// Code pages Qt knows under their own names are listed; any other becomes "windows-" and the
// number, so 1251 gives "windows-1251".
QByteArray decoderName(int codePage)
{
    switch (codePage) {
    case 10000: return "macintosh";
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "EUC-KR";
    case 950: return "Big5";
    case 65001: return "UTF-8";
    default: return "windows-" + QByteArray::number(codePage);
    }
}

} // namespace

RtfCodePage::RtfCodePage() = default;

void RtfCodePage::setCodePage(int codePage)
{
    // Setting the same page again keeps the decoder and whatever partial character it holds.
    if (codePage == m_codePage)
        return;
    // Falls back to 1252 first, so every early return below leaves a consistent state.
    m_decoder.reset();
    m_codePage = kWindowsLatin1;
    if (codePage == kWindowsLatin1)
        return;
    auto decoder = std::make_unique<QStringDecoder>(decoderName(codePage).constData());
    // A name Qt cannot decode leaves the page at 1252 rather than failing the document.
    if (!decoder->isValid())
        return;
    m_decoder = std::move(decoder);
    m_codePage = codePage;
}

QString RtfCodePage::decode(QByteArrayView bytes)
{
    if (m_decoder)
        return m_decoder->decode(bytes);
    QString text;
    // One character per byte on this path, so the byte count is the exact length.
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<quint8>(c);
        // Bytes outside 0x80..0x9F equal their Latin-1 code point: 0x41 gives "A", 0xE9 gives
        // U+00E9.
        text.append(QChar(byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char16_t(byte)));
    }
    return text;
}

} // namespace servers::word
