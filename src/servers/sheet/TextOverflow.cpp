/*
 * Lays out cell text along one grid row. placementOf picks the text's side, shownText makes it one
 * bounded line, and layoutRow walks the columns left to right, widening each text's run over empty
 * neighbours until the measured width fits.
 */
#include "servers/sheet/TextOverflow.h"

#include "servers/sheet/CellText.h"

namespace servers::sheet {

namespace {
// Enough characters to fill a wide screen with narrow glyphs.
constexpr qsizetype kMaxShownCharacters = 1000;
} // namespace

TextPlacement placementOf(const QString &text)
{
    if (isPlainNumber(text))
        return TextPlacement::Number;
    return text.isRightToLeft() ? TextPlacement::Right : TextPlacement::Left;
}

QString shownText(const QString &text)
{
    QString shown = text.left(kMaxShownCharacters);
    for (QChar &c : shown) {
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    }
    return shown;
}

std::vector<TextRun> layoutRow(const RowCells &row)
{
    std::vector<TextRun> runs;
    std::vector<QString> texts;
    // Each text is fetched once through the callback, so isEmpty costs nothing more. When to is
    // less than from, nothing is reserved.
    texts.reserve(static_cast<size_t>(std::max(0, row.to - row.from + 1)));
    for (int c = row.from; c <= row.to; ++c)
        texts.push_back(row.text(c));
    const auto isEmpty = [&](int c) { return texts[static_cast<size_t>(c - row.from)].isEmpty(); };

    // This stops right-to-left text from growing back over columns an earlier run already took.
    // Say left text in column 2 runs to column 4: a right-to-left text in column 6 may take column
    // 5 but not 4.
    int claimedUpTo = row.from - 1; // columns up to here belong to a run already
    for (int c = row.from; c <= row.to; ++c) {
        if (isEmpty(c))
            continue;
        TextRun run;
        run.column = run.first = run.last = c;
        run.text = shownText(texts[static_cast<size_t>(c - row.from)]);
        run.placement = placementOf(texts[static_cast<size_t>(c - row.from)]);
        // Numbers never grow past their own column, so for them cut just means wider than the
        // cell.
        const int needed = row.measure(run.text);
        int room = row.width(c);
        if (run.placement == TextPlacement::Left) {
            while (room < needed && run.last < row.to && isEmpty(run.last + 1))
                room += row.width(++run.last);
        } else if (run.placement == TextPlacement::Right) {
            while (room < needed && run.first - 1 > claimedUpTo && isEmpty(run.first - 1))
                room += row.width(--run.first);
        }
        run.cut = room < needed;
        claimedUpTo = run.last;
        runs.push_back(std::move(run));
    }
    return runs;
}

} // namespace servers::sheet
