#include "servers/sheet/CellText.h"

#include <algorithm>

namespace servers::sheet {

namespace {
// A double holds 15 significant decimal digits exactly.
constexpr int kMaxDigits = 15;

bool isDigit(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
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
    qsizetype pos = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        pos = 1;

    const qsizetype intStart = pos;
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    const qsizetype intDigits = pos - intStart;
    if (intDigits == 0)
        return false;
    // A leading zero carries meaning (codes, phone numbers) that a number cell would drop.
    if (intDigits > 1 && text[intStart] == QLatin1Char('0'))
        return false;

    qsizetype fracDigits = 0;
    if (pos < text.size() && text[pos] == QLatin1Char('.')) {
        const qsizetype fracStart = ++pos;
        while (pos < text.size() && isDigit(text[pos]))
            ++pos;
        fracDigits = pos - fracStart;
        // "12." and "12.50" would come back as "12" and "12.5".
        if (fracDigits == 0 || text[pos - 1] == QLatin1Char('0'))
            return false;
    }
    if (pos != text.size())
        return false;

    const bool zeroInteger = intDigits == 1 && text[intStart] == QLatin1Char('0');
    if (negative && zeroInteger && fracDigits == 0)
        return false; // "-0" would come back as "0"
    const qsizetype digits = (zeroInteger ? 0 : intDigits) + fracDigits;
    return std::max<qsizetype>(digits, 1) <= kMaxDigits;
}

} // namespace servers::sheet
