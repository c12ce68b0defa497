/*
 * parseCell reads one A1 cell: an optional '$', up to four letters as a base-26 number with A as
 * 1, an optional '$', then up to eight digits that must end the text, giving a 0-based row and
 * column. parseCellReference splits at the first colon and orders the corners; cellName turns
 * indices back into a name.
 */
#include "servers/sheet/CellReference.h"

#include <algorithm>

namespace servers::sheet {

namespace {

struct Cell
{
    int row = 0;
    int column = 0;
};

std::optional<Cell> parseCell(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$')
        ++i;
    qint64 column = 0;
    const qsizetype lettersStart = i;
    // Four letters at most keeps the number small before the limit check: ZZZZ is 475254 and is
    // rejected; AA is 27, which is column 26.
    for (; i < text.size() && i - lettersStart < 4; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'a' && c <= u'z')
            column = column * 26 + (c - u'a' + 1);
        else if (c >= u'A' && c <= u'Z')
            column = column * 26 + (c - u'A' + 1);
        else
            break;
    }
    if (i == lettersStart || column > kMaxColumns)
        return std::nullopt;
    if (i < text.size() && text[i] == u'$')
        ++i;
    const qsizetype digitsStart = i;
    qint64 row = 0;
    for (; i < text.size() && i - digitsStart < 8; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            break;
        row = row * 10 + (c - u'0');
    }
    // Rejects A0, trailing text such as A1x, a fifth letter or a ninth digit.
    if (i == digitsStart || i != text.size() || row < 1 || row > kMaxRows)
        return std::nullopt;
    return Cell { static_cast<int>(row - 1), static_cast<int>(column - 1) };
}

} // namespace

std::optional<CellArea> parseCellReference(QStringView reference)
{
    const qsizetype colon = reference.indexOf(u':');
    const auto first = parseCell(colon < 0 ? reference : reference.left(colon));
    if (!first)
        return std::nullopt;
    if (colon < 0)
        return CellArea { first->row, first->column, first->row, first->column };
    const auto second = parseCell(reference.mid(colon + 1));
    if (!second)
        return std::nullopt;
    return CellArea { std::min(first->row, second->row), std::min(first->column, second->column),
        std::max(first->row, second->row), std::max(first->column, second->column) };
}

QString cellName(int row, int column)
{
    QString letters;
    // For column 26, n is 27: (27 - 1) % 26 gives A, then n becomes 1 and gives another A, so AA.
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters + QString::number(row + 1);
}

} // namespace servers::sheet
