#include "servers/word/doc/WordBinaryCodePage.h"

#include "servers/word/content/Windows1252.h"

namespace servers::word {

namespace {

constexpr int kWindowsLatin1 = 1252;
constexpr int kMaxFonts = 4096;
constexpr qint64 kFfnCharsetOffset = 4; // cbFfnM1, flags, wWeight, then chs

QByteArray decoderName(int codePage)
{
    switch (codePage) {
    case 10000: return "macintosh";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    default: return "windows-" + QByteArray::number(codePage);
    }
}

} // namespace

WordBinaryCodePage::WordBinaryCodePage(const WordBinaryFib &fib, ByteSpan wordDocument)
    : m_lid(fib.lid)
{
    const ByteSpan table = wordDocument.sub(fib.sttbfFfn.fc, fib.sttbfFfn.lcb);
    const ByteSpan fonts = table.sub(2, qMin<qint64>(table.u16(0), table.size()) - 2);
    for (qint64 offset = 0; fonts.contains(offset, kFfnCharsetOffset + 1) && m_charsets.size() < kMaxFonts;) {
        m_charsets.push_back(fonts.u8(offset + kFfnCharsetOffset));
        offset += 1 + fonts.u8(offset);
    }
}

WordBinaryCodePage::~WordBinaryCodePage() = default;

int WordBinaryCodePage::codePageOfCharset(int charset)
{
    switch (charset) {
    case 0: return kWindowsLatin1;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0; // 1 (the system's), 2 (symbol), 255 (OEM) say nothing of the text
    }
}

int WordBinaryCodePage::codePageOfLanguage(quint16 lid)
{
    switch (lid) {
    case 0x0404: return 950; // Chinese (Taiwan)
    case 0x0804: return 936; // Chinese (PRC)
    case 0x081A: return 1250; // Serbian (Latin)
    case 0x0C1A: return 1251; // Serbian (Cyrillic)
    default: break;
    }
    switch (lid & 0x3FF) { // the primary language
    case 0x05: // Czech
    case 0x0E: // Hungarian
    case 0x15: // Polish
    case 0x18: // Romanian
    case 0x1A: // Croatian
    case 0x1B: // Slovak
    case 0x1C: // Albanian
    case 0x24: // Slovenian
        return 1250;
    case 0x02: // Bulgarian
    case 0x19: // Russian
    case 0x22: // Ukrainian
    case 0x23: // Belarusian
    case 0x2F: // Macedonian
        return 1251;
    case 0x08: return 1253; // Greek
    case 0x1F: return 1254; // Turkish
    case 0x0D: return 1255; // Hebrew
    case 0x01: // Arabic
    case 0x29: // Farsi
    case 0x20: // Urdu
        return 1256;
    case 0x25: // Estonian
    case 0x26: // Latvian
    case 0x27: // Lithuanian
        return 1257;
    case 0x2A: return 1258; // Vietnamese
    case 0x1E: return 874; // Thai
    case 0x11: return 932; // Japanese
    case 0x12: return 949; // Korean
    default: return 0;
    }
}

int WordBinaryCodePage::codePageFor(std::optional<quint16> ftc, std::optional<quint16> lid) const
{
    if (ftc && *ftc < m_charsets.size()) {
        if (const int codePage = codePageOfCharset(m_charsets[*ftc]))
            return codePage;
    }
    if (lid) {
        if (const int codePage = codePageOfLanguage(*lid))
            return codePage;
    }
    if (const int codePage = codePageOfLanguage(m_lid))
        return codePage;
    return kWindowsLatin1;
}

void WordBinaryCodePage::select(int codePage)
{
    // Decoders are kept once made: text switches back and forth between a few fonts.
    auto found = m_decoders.find(codePage);
    if (found == m_decoders.end()) {
        auto decoder = std::make_unique<QStringDecoder>(decoderName(codePage).constData());
        found = m_decoders.emplace(codePage, decoder->isValid() ? std::move(decoder) : nullptr).first;
    }
    m_decoder = codePage == kWindowsLatin1 ? nullptr : found->second.get();
}

QString WordBinaryCodePage::feed(quint8 byte)
{
    if (!m_decoder) // Windows-1252, or a code page this system cannot decode
        return QString(QChar(windows1252ToUnicode(byte)));
    const char c = static_cast<char>(byte);
    return m_decoder->decode(QByteArrayView(&c, 1));
}

} // namespace servers::word
