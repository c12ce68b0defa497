/*
 * Decodes RTF text bytes by the document's current code page: Windows-1252 through a byte table,
 * any other page through a Qt decoder that setCodePage picks.
 */
#include "servers/word/rtf/RtfCodePage.h"

#include "servers/word/content/Windows1252.h"

namespace servers::word {

namespace {

constexpr int kWindowsLatin1 = 1252;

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
    // Unlisted numbers become "windows-N", e.g. 1251 gives windows-1251.
    default: return "windows-" + QByteArray::number(codePage);
    }
}

} // namespace

RtfCodePage::RtfCodePage() = default;

void RtfCodePage::setCodePage(int codePage)
{
    if (codePage == m_codePage)
        return;
    // The old decoder is dropped first, so a page without a valid decoder leaves 1252 in force,
    // not the previous page.
    m_decoder.reset();
    m_codePage = kWindowsLatin1;
    if (codePage == kWindowsLatin1)
        return;
    auto decoder = std::make_unique<QStringDecoder>(decoderName(codePage).constData());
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
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<quint8>(c);
        text.append(QChar(windows1252ToUnicode(byte)));
    }
    return text;
}

} // namespace servers::word
