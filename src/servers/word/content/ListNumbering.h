#pragma once

#include <QString>

#include <array>
#include <optional>

namespace servers::word {

// How one level of a list writes its number.
enum class NumberFormat {
    Decimal, // 1, 2, 3
    DecimalZero, // 01 ... 09, 10
    LowerLetter, // a ... z, aa, bb ... zz, aaa (the letter repeated)
    UpperLetter, // A ... Z, AA, BB
    LowerLetterBase26, // a ... z, aa, ab ... az, ba (letters counted like digits)
    UpperLetterBase26, // A ... Z, AA, AB
    LowerRoman, // i, ii, iii, iv (decimal past 3999)
    UpperRoman, // I, II, III, IV
    Ordinal, // 1st, 2nd, 3rd, 4th
    Bullet, // a symbol: the paragraph has no label
    None, // no number; literal text of the label stays
};

constexpr int kListLevels = 9;

// The number value written in format ("iv", "bb", "07"); values a format cannot show come out in
// decimal.
QString formatListNumber(int value, NumberFormat format);

// One level of a list definition.
struct ListLevel
{
    NumberFormat format = NumberFormat::Decimal;
    int start = 1;
    // The label: "%1" ... "%9" stand for the current numbers of levels 1 to 9 ("%1.%2.", "Step %1:").
    QString text;
    // This level starts again when a paragraph is counted at a level (0-based) below this value;
    // -1 means below this level itself (any shallower level), 0 means never.
    int restartBelow = -1;
    // The numbers of every level in decimal in this level's label ("legal" numbering).
    bool legal = false;
};

using ListLevels = std::array<ListLevel, kListLevels>;

// The counters of one list while a reader goes through a document: every paragraph of the list,
// whatever its level, is counted through the same ListCounter, so interrupted lists continue.
//
//     ListCounter counter;
//     counter.count(levels, 0);   // "1."
//     counter.count(levels, 1);   // "1.1."
//     counter.count(levels, 0);   // "2."
class ListCounter final
{
public:
    // Counts one paragraph at level (clamped to 0..8) and gives its label, trimmed; empty for bullets
    // and for labels that show nothing. The caller writes the label, one space, then the text.
    QString count(const ListLevels &levels, int level);

    // The next paragraph counted at level gets value (a start override, an item's start value).
    void setNext(int level, int value);

private:
    std::array<int, kListLevels> m_values {};
    std::array<bool, kListLevels> m_started {};
    std::array<std::optional<int>, kListLevels> m_next {};
};

} // namespace servers::word
