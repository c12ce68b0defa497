#include "servers/word/doc/WordBinaryLists.h"

namespace servers::word {

namespace {

constexpr qint64 kLstfBytes = 28;
constexpr qint64 kLvlfBytes = 28;
constexpr qint64 kLfoBytes = 16;
constexpr qint64 kLfoLvlBytes = 8;
constexpr int kLevels = 9;
constexpr int kMaxLists = 4096;
constexpr int kMaxOverrides = 8192;
constexpr quint8 kSimpleList = 0x01; // LSTF: one level instead of nine
constexpr quint8 kLegal = 0x04; // LVLF
constexpr quint8 kNoRestart = 0x08;
constexpr quint32 kLfoStartAt = 0x10; // LFOLVL
constexpr quint32 kLfoFormatting = 0x20;

// [MS-DOC] 2.9.188 MSONFC.
constexpr int kNfcDecimal = 0;
constexpr int kNfcUpperRoman = 1;
constexpr int kNfcLowerRoman = 2;
constexpr int kNfcUpperLetter = 3;
constexpr int kNfcLowerLetter = 4;
constexpr int kNfcOrdinal = 5;
constexpr int kNfcDecimalZero = 22;
constexpr int kNfcBullet = 23;
constexpr int kNfcNone = 255;

QString roman(int value)
{
    static const std::pair<int, const char *> kDigits[]
        = { { 1000, "m" }, { 900, "cm" }, { 500, "d" }, { 400, "cd" }, { 100, "c" }, { 90, "xc" }, { 50, "l" },
              { 40, "xl" }, { 10, "x" }, { 9, "ix" }, { 5, "v" }, { 4, "iv" }, { 1, "i" } };
    QString text;
    for (const auto &[amount, digits] : kDigits) {
        for (; value >= amount; value -= amount)
            text += QLatin1String(digits);
    }
    return text;
}

// Letters as a word processor counts them: a..z, then aa..zz, aaa..
QString letters(int value)
{
    const int repeat = (value - 1) / 26 + 1;
    return QString(qMin(repeat, 64), QChar(u'a' + (value - 1) % 26));
}

QString ordinalSuffix(int value)
{
    const int lastTwo = value % 100;
    if (lastTwo >= 11 && lastTwo <= 13)
        return QStringLiteral("th");
    switch (value % 10) {
    case 1: return QStringLiteral("st");
    case 2: return QStringLiteral("nd");
    case 3: return QStringLiteral("rd");
    default: return QStringLiteral("th");
    }
}

// One LVL ([MS-DOC] 2.9.150): LVLF, grpprlPapx, grpprlChpx, then the level text (a 16-bit count
// and UTF-16 characters). Advances offset past it; false when it does not fit.
template<typename Level> bool readLevel(ByteSpan table, qint64 &offset, Level &level)
{
    if (!table.contains(offset, kLvlfBytes))
        return false;
    level.startAt = static_cast<qint32>(table.u32(offset));
    level.nfc = table.u8(offset + 4);
    const quint8 flags = table.u8(offset + 5);
    level.legal = (flags & kLegal) != 0;
    level.noRestart = (flags & kNoRestart) != 0;
    level.restartLimit = table.u8(offset + 26);
    const qint64 xst = offset + kLvlfBytes + table.u8(offset + 25) + table.u8(offset + 24);
    const qint64 characters = table.u16(xst);
    if (!table.contains(xst, 2 + 2 * characters))
        return false;
    level.text.resize(characters);
    for (qint64 i = 0; i < characters; ++i)
        level.text[i] = QChar(table.u16(xst + 2 + 2 * i));
    offset = xst + 2 + 2 * characters;
    return true;
}

} // namespace

WordBinaryLists::WordBinaryLists(const WordBinaryFib &fib, ByteSpan table)
{
    readLists(table, fib.plfLst);
    if (!m_lists.empty())
        readOverrides(table, fib.plfLfo);
}

void WordBinaryLists::readLists(ByteSpan table, FcLcb plfLst)
{
    if (plfLst.lcb < 2 || !table.contains(plfLst.fc, plfLst.lcb))
        return;
    const qint64 count = static_cast<qint16>(table.u16(plfLst.fc));
    if (count <= 0 || count > kMaxLists || !table.contains(plfLst.fc + 2, count * kLstfBytes))
        return;
    // The LVLs follow the PlfLst, list after list: nine each, one for a simple list.
    qint64 offset = plfLst.fc + plfLst.lcb;
    std::vector<List> lists(count);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 lstf = plfLst.fc + 2 + i * kLstfBytes;
        lists[i].lsid = static_cast<qint32>(table.u32(lstf));
        const int levels = (table.u8(lstf + 26) & kSimpleList) != 0 ? 1 : kLevels;
        lists[i].levels.resize(levels);
        for (Level &level : lists[i].levels) {
            if (!readLevel(table, offset, level))
                return;
        }
    }
    m_lists = std::move(lists);
}

void WordBinaryLists::readOverrides(ByteSpan table, FcLcb plfLfo)
{
    if (plfLfo.lcb < 4 || !table.contains(plfLfo.fc, plfLfo.lcb))
        return;
    const qint64 count = table.u32(plfLfo.fc);
    if (count > kMaxOverrides || !table.contains(plfLfo.fc + 4, count * kLfoBytes))
        return;
    std::vector<Override> overrides(count);
    std::vector<int> levelCounts(count);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 lfo = plfLfo.fc + 4 + i * kLfoBytes;
        const qint32 lsid = static_cast<qint32>(table.u32(lfo));
        for (size_t list = 0; list < m_lists.size(); ++list) {
            if (m_lists[list].lsid == lsid) {
                overrides[i].list = static_cast<int>(list);
                break;
            }
        }
        levelCounts[i] = table.u8(lfo + 12);
    }
    // Then each override's LFOData: a CP, then its LFOLVLs (each followed by an LVL when it
    // formats the level anew). An override whose data is cut short keeps what was read.
    qint64 offset = plfLfo.fc + 4 + count * kLfoBytes;
    for (qint64 i = 0; i < count; ++i) {
        offset += 4;
        for (int j = 0; j < levelCounts[i]; ++j) {
            if (!table.contains(offset, kLfoLvlBytes))
                break;
            const qint32 startAt = static_cast<qint32>(table.u32(offset));
            const quint32 flags = table.u32(offset + 4);
            const int ilvl = static_cast<int>(flags & 0x0F);
            offset += kLfoLvlBytes;
            if (flags & kLfoFormatting) {
                Level level;
                if (!readLevel(table, offset, level))
                    break;
                overrides[i].levels[ilvl] = level;
            }
            if (flags & kLfoStartAt)
                overrides[i].startAt[ilvl] = startAt;
        }
    }
    m_overrides = std::move(overrides);
}

QString WordBinaryLists::label(int ilfo, int ilvl)
{
    if (ilfo < 1 || ilfo > static_cast<int>(m_overrides.size()) || ilvl < 0 || ilvl >= kLevels)
        return {};
    Override &override = m_overrides[ilfo - 1];
    if (override.list < 0)
        return {};
    List &list = m_lists[override.list];
    if (ilvl >= static_cast<int>(list.levels.size()))
        return {};
    auto levelOf = [&](int index) -> const Level & {
        const auto found = override.levels.find(index);
        return found != override.levels.end() ? found->second : list.levels[index];
    };
    const Level &level = levelOf(ilvl);

    // A level shown before any paragraph of the levels above it starts them at their start
    // values, so that their first paragraph counts on from there.
    for (int above = 0; above < ilvl; ++above) {
        if (list.counters[above] == 0)
            list.counters[above] = levelOf(above).startAt;
    }
    // Count: an override's restart value once, else the level's start, else one more.
    if (const auto restart = override.startAt.find(ilvl); restart != override.startAt.end()) {
        list.counters[ilvl] = restart->second;
        override.startAt.erase(restart);
    } else if (list.counters[ilvl] == 0) {
        list.counters[ilvl] = level.startAt;
    } else {
        ++list.counters[ilvl];
    }
    for (int deeper = ilvl + 1; deeper < static_cast<int>(list.levels.size()); ++deeper) {
        const Level &below = levelOf(deeper);
        if (!below.noRestart || ilvl < below.restartLimit)
            list.counters[deeper] = 0;
    }
    if (level.nfc == kNfcBullet)
        return {};

    QString text;
    for (const QChar c : level.text) {
        const int placeholder = c.unicode();
        if (placeholder >= kLevels) {
            text += c;
            continue;
        }
        if (placeholder >= static_cast<int>(list.levels.size()))
            continue;
        const Level &shown = levelOf(placeholder);
        const int value = list.counters[placeholder] != 0 ? list.counters[placeholder] : shown.startAt;
        text += formatNumber(value, level.legal && shown.nfc != kNfcNone ? kNfcDecimal : shown.nfc);
    }
    return text.trimmed();
}

QString WordBinaryLists::formatNumber(int value, int nfc)
{
    switch (nfc) {
    case kNfcBullet:
    case kNfcNone: return {};
    case kNfcUpperRoman:
    case kNfcLowerRoman:
        if (value < 1 || value > 3999)
            break;
        return nfc == kNfcUpperRoman ? roman(value).toUpper() : roman(value);
    case kNfcUpperLetter:
    case kNfcLowerLetter:
        if (value < 1)
            break;
        return nfc == kNfcUpperLetter ? letters(value).toUpper() : letters(value);
    case kNfcOrdinal: return QString::number(value) + ordinalSuffix(value);
    case kNfcDecimalZero:
        return value >= 0 && value < 10 ? QStringLiteral("0") + QString::number(value) : QString::number(value);
    default: break; // decimal, and the formats not written out here (text, Asian numbers)
    }
    return QString::number(value);
}

} // namespace servers::word
