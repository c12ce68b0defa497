#pragma once

#include <QByteArray>
#include <QString>

namespace servers::word {

// One byte of Windows-1252 as UTF-16. 0x80..0x9F map to the code page's own characters; the five
// bytes it leaves undefined keep their value, and the rest is Latin-1.
char16_t windows1252ToUnicode(unsigned char byte);

// A whole Windows-1252 text.
QString decodeWindows1252(const QByteArray &bytes);

} // namespace servers::word
