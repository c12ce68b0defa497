#pragma once

#include <QHash>

namespace servers::word {

// The code pages of an RTF document's fonts (\fonttbl: \fN with \fcharsetN or \cpgN), so that
// 8-bit text is decoded in the code page of the font it is written in.
class RtfFontTable final
{
public:
    // The font being defined inside \fonttbl; its \fcharset and \cpg follow.
    void beginFont(int font) { m_defining = font; }
    void setCharset(int charset);
    void setCodePage(int codePage);

    // The code page of a font, or 0 when it has none of its own (the document's applies).
    int codePage(int font) const { return m_codePages.value(font, 0); }
    // Whether the font is a symbol font (\fcharset2), whose bytes are pictures, not letters.
    bool isSymbol(int font) const { return m_symbolFonts.contains(font); }

    // The Windows code page of a character set number (\fcharset), or 0 for the document's own.
    static int codePageOfCharset(int charset);
    // Whether a code page stores some characters in two bytes.
    static bool isDoubleByte(int codePage);

private:
    QHash<int, int> m_codePages;
    QHash<int, bool> m_symbolFonts;
    QHash<int, bool> m_explicitCodePage; // \cpg wins over \fcharset
    int m_defining = -1;
};

} // namespace servers::word
