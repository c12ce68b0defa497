#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

namespace servers::sheet {

// How a cell's text is placed in a row of the grid.
enum class TextPlacement {
    Left, // ordinary text: starts at the cell's left edge and may run on to the right
    Right, // right-to-left text: starts at the right edge and may run on to the left
    Number, // a number: right-aligned, never runs on; shown as "###" when it does not fit
};

// Where text of the given cell content goes (numbers right, right-to-left scripts right, the rest left).
TextPlacement placementOf(const QString &text);

// The text a cell shows in the grid: one line (line breaks and tabs drawn as spaces), and no more
// than a screen can show, so that measuring and drawing a huge cell costs no more than a short one.
QString shownText(const QString &text);

// The columns one cell's text covers in its row.
struct TextRun
{
    int column = -1; // the cell the text belongs to
    int first = -1; // leftmost column the text is drawn over
    int last = -1; // rightmost column
    bool cut = false; // the text does not fit even there
    TextPlacement placement = TextPlacement::Left;
    QString text; // as shown
    bool operator==(const TextRun &other) const
    {
        return column == other.column && first == other.first && last == other.last && cut == other.cut;
    }
};

// The cells of one row between `from` and `to` (inclusive) as the layout sees them.
struct RowCells
{
    int from = 0;
    int to = -1;
    std::function<QString(int column)> text; // the cell's content (empty: an empty cell)
    std::function<int(int column)> width; // the column's width in pixels
    std::function<int(const QString &shown)> measure; // pixels the shown text needs, padding included
};

// Lays out a row as spreadsheets do: text that is wider than its cell runs on over the empty cells
// beside it (to the right, or to the left for right-to-left text) and is cut at the first cell that
// holds something, or at the end of the range. An empty cell between two texts that both want it
// goes to the one on its left.
std::vector<TextRun> layoutRow(const RowCells &row);

} // namespace servers::sheet
