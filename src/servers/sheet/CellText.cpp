#include "servers/sheet/CellText.h"

#include <algorithm>

namespace servers::sheet {

namespace {
// A double holds 15 significant decimal digits exactly.
constexpr int kMaxDigits = 15;

template<typename Char> bool isDigit(Char ch)
{
    return ch >= '0' && ch <= '9';
}

// The characters that decide are ASCII, so UTF-16 and UTF-8 text are looked at alike.
template<typename Text> bool isPlainNumberText(Text text)
{
    qsizetype pos = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (negative)
        pos = 1;

    const qsizetype intStart = pos;
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    const qsizetype intDigits = pos - intStart;
    if (intDigits == 0)
        return false;
    // A leading zero carries meaning (codes, phone numbers) that a number cell would drop.
    if (intDigits > 1 && text[intStart] == '0')
        return false;

    qsizetype fracDigits = 0;
    if (pos < text.size() && text[pos] == '.') {
        const qsizetype fracStart = ++pos;
        while (pos < text.size() && isDigit(text[pos]))
            ++pos;
        fracDigits = pos - fracStart;
        // "12." and "12.50" would come back as "12" and "12.5".
        if (fracDigits == 0 || text[pos - 1] == '0')
            return false;
    }
    if (pos != text.size())
        return false;

    const bool zeroInteger = intDigits == 1 && text[intStart] == '0';
    if (negative && zeroInteger && fracDigits == 0)
        return false; // "-0" would come back as "0"
    const qsizetype digits = (zeroInteger ? 0 : intDigits) + fracDigits;
    return std::max<qsizetype>(digits, 1) <= kMaxDigits;
}
} // namespace

QString columnLetters(int column)
{
    if (column < 0)
        return QString();
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

bool isPlainNumber(QStringView text)
{
    return isPlainNumberText(text);
}

bool isPlainNumber(QByteArrayView utf8)
{
    return isPlainNumberText(utf8);
}

} // namespace servers::sheet
