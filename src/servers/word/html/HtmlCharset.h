#pragma once

#include <QByteArray>
#include <QString>

namespace servers::word {

// The character set a page declares in its first bytes (<meta charset> or the http-equiv
// Content-Type), lower case; empty when it declares none.
QByteArray declaredCharset(const QByteArray &page);

// The page's text: by its byte order mark, else the character set it declares, else outer (the
// charset of the MIME part that carried it), else UTF-8 when the bytes are UTF-8, else the code
// page uchardet recognises. Labels are read as browsers read them (ISO-8859-1 and ASCII as
// Windows-1252, a declared UTF-16 as UTF-8).
QString decodePage(const QByteArray &page, const QByteArray &outer = {});

} // namespace servers::word
