#pragma once

#include "servers/word/content/CfbByteSpan.h"
#include "servers/word/doc/WordBinaryFib.h"

#include <QStringDecoder>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace servers::word {

// Decodes the 8-bit text of a Word 6.0 or Word 95 file. Its code page follows the character set
// of the font in use (a "Cyr" font of character set 204 is Windows-1251), else the language of
// the text or of the program that saved it, else Windows-1252. Bytes are fed one at a time, so
// double-byte code pages decode their pairs together.
class WordBinaryCodePage final
{
public:
    // Reads the font table of the FIB (Word 6/95 SttbfFfn: a byte count, then one FFN after another).
    WordBinaryCodePage(const WordBinaryFib &fib, ByteSpan wordDocument);
    ~WordBinaryCodePage();

    // The code page for text in font ftc and language lid (either may be unknown).
    int codePageFor(std::optional<quint16> ftc, std::optional<quint16> lid) const;

    // Switches to a code page.
    void select(int codePage);
    // The characters that byte completes (none for the first byte of a pair).
    QString feed(quint8 byte);

    static int codePageOfCharset(int charset); // 0: the character set names no code page
    static int codePageOfLanguage(quint16 lid); // 0: the language names none

private:
    std::vector<quint8> m_charsets; // by font index
    quint16 m_lid = 0;
    std::map<int, std::unique_ptr<QStringDecoder>> m_decoders; // by code page; null: none on this system
    QStringDecoder *m_decoder = nullptr; // null: the built-in Windows-1252 table
};

} // namespace servers::word
