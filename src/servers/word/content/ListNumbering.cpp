/*
 * Writes list numbers in each NumberFormat and keeps per-level counters that turn a level's label
 * pattern into the label of each list paragraph. formatListNumber handles one value; values a
 * format cannot show fall back to decimal. ListCounter::count picks the level's next value, marks
 * shallower levels as begun, restarts deeper levels per their restartBelow, and then fills the
 * "%n" placeholders of the level's text.
 */
#include "servers/word/content/ListNumbering.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace servers::word {

namespace {

// Larger values take decimal in formatListNumber.
constexpr int kMaxRoman = 3999;
// Letter labels repeat the letter once per 26 values: keep a hostile start value from making
// labels of thousands of letters.
constexpr int kMaxLetterValue = 26 * 40;

QString roman(int value)
{
    // Greedy subtraction from the largest amount; 1994 gives m, cm, xc, iv, so "mcmxciv".
    static constexpr std::pair<int, const char *> kDigits[]
        = { { 1000, "m" }, { 900, "cm" }, { 500, "d" }, { 400, "cd" }, { 100, "c" }, { 90, "xc" }, { 50, "l" },
              { 40, "xl" }, { 10, "x" }, { 9, "ix" }, { 5, "v" }, { 4, "iv" }, { 1, "i" } };
    QString text;
    for (const auto &[amount, digits] : kDigits)
        for (; value >= amount; value -= amount)
            text += QLatin1String(digits);
    return text;
}

QString repeatedLetter(int value)
{
    // 28 gives index 1 and 2 repeats, so "bb"; 27 gives "aa".
    const int index = (value - 1) % 26;
    const int times = (value - 1) / 26 + 1;
    return QString(times, QLatin1Char(static_cast<char>('a' + index)));
}

QString base26Letters(int value)
{
    QString text;
    // Bijective base 26 with no zero digit; 28 gives 'b' from 27 % 26, then value 1 gives 'a' in
    // front, so "ab". Values below 1 give an empty string, which callers keep away.
    for (; value > 0; value = (value - 1) / 26)
        text.prepend(QLatin1Char(static_cast<char>('a' + (value - 1) % 26)));
    return text;
}

QString ordinal(int value)
{
    // 11 to 13 in the last two digits always take "th": 112 gives "112th", 22 gives "22nd". The
    // sign is dropped only for the suffix, so -1 gives "-1st".
    const int lastTwo = std::abs(value) % 100;
    const int last = lastTwo % 10;
    const char *suffix = "th";
    if (lastTwo < 11 || lastTwo > 13)
        suffix = last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return QString::number(value) + QLatin1String(suffix);
}

} // namespace

QString formatListNumber(int value, NumberFormat format)
{
    // Repeated-letter formats are used only for 1 through kMaxLetterValue, so no label exceeds 40
    // letters.
    const bool letters = value >= 1 && value <= kMaxLetterValue;
    switch (format) {
    case NumberFormat::Decimal: break;
    case NumberFormat::DecimalZero:
        // Only 0 to 9 get the leading zero: 7 gives "07", 12 and -3 stay as they are.
        return value >= 0 && value < 10 ? QLatin1Char('0') + QString::number(value) : QString::number(value);
    case NumberFormat::LowerLetter:
        if (letters)
            return repeatedLetter(value);
        break;
    case NumberFormat::UpperLetter:
        if (letters)
            return repeatedLetter(value).toUpper();
        break;
    case NumberFormat::LowerLetterBase26:
        if (value >= 1)
            return base26Letters(value);
        break;
    case NumberFormat::UpperLetterBase26:
        if (value >= 1)
            return base26Letters(value).toUpper();
        break;
    case NumberFormat::LowerRoman:
        if (value >= 1 && value <= kMaxRoman)
            return roman(value);
        break;
    case NumberFormat::UpperRoman:
        if (value >= 1 && value <= kMaxRoman)
            return roman(value).toUpper();
        break;
    case NumberFormat::Ordinal: return ordinal(value);
    case NumberFormat::Bullet:
    case NumberFormat::None: return {};
    }
    return QString::number(value);
}

void ListCounter::setNext(int level, int value)
{
    // Levels outside 0..8 are ignored.
    if (level >= 0 && level < kListLevels)
        m_next[static_cast<size_t>(level)] = value;
}

QString ListCounter::count(const ListLevels &levels, int level)
{
    const auto at = static_cast<size_t>(std::clamp(level, 0, kListLevels - 1));
    const ListLevel &own = levels[at];
    int value = own.start;
    // An override wins and is used once; otherwise a begun level counts on from its last value,
    // held at INT_MAX instead of wrapping; otherwise the level takes its start.
    if (m_next[at]) {
        value = *m_next[at];
        m_next[at].reset();
    } else if (m_started[at] && m_values[at] < std::numeric_limits<int>::max()) {
        value = m_values[at] + 1;
    }
    m_values[at] = value;
    m_started[at] = true;
    // A list that begins at a deeper level has begun its shallower levels at their start values:
    // the next paragraph there counts on from them.
    for (size_t above = 0; above < at; ++above) {
        if (!m_started[above]) {
            m_values[above] = levels[above].start;
            m_started[above] = true;
        }
    }
    for (size_t deeper = at + 1; deeper < m_started.size(); ++deeper) {
        // With restartBelow -1 a deeper level restarts whenever a shallower one is counted; with 0
        // it never does, since at is never below 0. A restarted level takes its start again next
        // time.
        const int restartBelow
            = levels[deeper].restartBelow < 0 ? static_cast<int>(deeper) : levels[deeper].restartBelow;
        if (static_cast<int>(at) < restartBelow)
            m_started[deeper] = false;
    }

    if (own.format == NumberFormat::Bullet)
        return {};
    QString label;
    const QString &text = own.text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only "%" followed by a digit 1 to 9 is a placeholder; a trailing "%" or "%0" stays as
        // written.
        if (c != QLatin1Char('%') || i + 1 == text.size() || text.at(i + 1) < QLatin1Char('1')
            || text.at(i + 1) > QLatin1Char('9')) {
            label += c;
            continue;
        }
        const auto shown = static_cast<size_t>(text.at(++i).unicode() - '1');
        // A placeholder for a deeper level has no number yet: it shows nothing.
        if (shown > at)
            continue;
        // A level not begun shows its start value.
        const int number = m_started[shown] ? m_values[shown] : levels[shown].start;
        const NumberFormat format = levels[shown].format;
        if (format == NumberFormat::Bullet || format == NumberFormat::None)
            continue;
        // In a legal level every placeholder shows decimal, whatever that level's own format.
        label += formatListNumber(number, own.legal ? NumberFormat::Decimal : format);
    }
    return label.trimmed();
}

} // namespace servers::word
