#include "servers/word/rtf/RtfFontTable.h"

namespace servers::word {

namespace {

constexpr int kSymbolCharset = 2;

} // namespace

int RtfFontTable::codePageOfCharset(int charset)
{
    switch (charset) {
    case 77: return 10000; // Mac Roman
    case 128: return 932; // Japanese
    case 129: return 949; // Korean
    case 134: return 936; // Simplified Chinese
    case 136: return 950; // Traditional Chinese
    case 161: return 1253; // Greek
    case 162: return 1254; // Turkish
    case 163: return 1258; // Vietnamese
    case 177: return 1255; // Hebrew
    case 178: return 1256; // Arabic
    case 186: return 1257; // Baltic
    case 204: return 1251; // Cyrillic
    case 222: return 874; // Thai
    case 238: return 1250; // Central European
    case 255: return 437; // OEM
    default: return 0; // ANSI (0), default (1), symbol (2) and unknown ones: the document's code page
    }
}

bool RtfFontTable::isDoubleByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

void RtfFontTable::setCharset(int charset)
{
    if (m_defining < 0)
        return;
    if (charset == kSymbolCharset)
        m_symbolFonts.insert(m_defining, true);
    if (m_explicitCodePage.contains(m_defining))
        return;
    if (const int codePage = codePageOfCharset(charset))
        m_codePages.insert(m_defining, codePage);
}

void RtfFontTable::setCodePage(int codePage)
{
    if (m_defining < 0 || codePage <= 0)
        return;
    m_codePages.insert(m_defining, codePage);
    m_explicitCodePage.insert(m_defining, true);
}

} // namespace servers::word
