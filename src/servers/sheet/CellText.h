#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace servers::sheet {

// Column letters of a 0-based column: 0 -> "A", 25 -> "Z", 26 -> "AA", 16383 -> "XFD".
QString columnLetters(int column);

// True when the text is a plain decimal number that survives the trip through a spreadsheet's
// number cell unchanged: an optional "-", digits without a leading zero (except a lone "0"), an
// optional "." followed by digits with no trailing zero, at most 15 digits in all, and not "-0".
// Everything else ("007", "1e5", "1,5", " 12", "12.50", "3/4") is text.
bool isPlainNumber(QStringView text);
bool isPlainNumber(QByteArrayView utf8);

} // namespace servers::sheet
