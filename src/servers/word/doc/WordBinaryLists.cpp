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
constexpr int kNfcUpperRoman = 1;
constexpr int kNfcLowerRoman = 2;
constexpr int kNfcUpperLetter = 3;
constexpr int kNfcLowerLetter = 4;
constexpr int kNfcOrdinal = 5;
constexpr int kNfcDecimalZero = 22;
constexpr int kNfcBullet = 23;
constexpr int kNfcNone = 255;

// One LVL ([MS-DOC] 2.9.150): LVLF, grpprlPapx, grpprlChpx, then the level text (a 16-bit count
// and UTF-16 characters, where 0-8 stand for the numbers of levels 1-9). Advances offset past it;
// false when it does not fit.
bool readLevel(ByteSpan table, qint64 &offset, ListLevel &level)
{
    if (!table.contains(offset, kLvlfBytes))
        return false;
    level.start = static_cast<qint32>(table.u32(offset));
    level.format = WordBinaryLists::numberFormat(table.u8(offset + 4));
    const quint8 flags = table.u8(offset + 5);
    level.legal = (flags & kLegal) != 0;
    // fNoRestart: the level starts again only after the levels above restartLimit.
    level.restartBelow = (flags & kNoRestart) != 0 ? table.u8(offset + 26) : -1;
    const qint64 xst = offset + kLvlfBytes + table.u8(offset + 25) + table.u8(offset + 24);
    const qint64 characters = table.u16(xst);
    if (!table.contains(xst, 2 + 2 * characters))
        return false;
    level.text.clear();
    for (qint64 i = 0; i < characters; ++i) {
        const char16_t c = table.u16(xst + 2 + 2 * i);
        if (c < kLevels)
            level.text += QLatin1Char('%') + QChar(u'1' + c);
        else
            level.text += QChar(c);
    }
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
        lists[i].levelCount = (table.u8(lstf + 26) & kSimpleList) != 0 ? 1 : kLevels;
        for (int level = 0; level < lists[i].levelCount; ++level) {
            if (!readLevel(table, offset, lists[i].levels[level]))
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
                overrides[i].levels = m_lists[list].levels;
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
                ListLevel level;
                if (!readLevel(table, offset, level))
                    break;
                if (ilvl < kLevels)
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
    if (ilvl >= list.levelCount)
        return {};
    // An override's restart value counts once, at its first paragraph of that level.
    if (const auto restart = override.startAt.find(ilvl); restart != override.startAt.end()) {
        list.counter.setNext(ilvl, restart->second);
        override.startAt.erase(restart);
    }
    return list.counter.count(override.levels, ilvl);
}

NumberFormat WordBinaryLists::numberFormat(int nfc)
{
    switch (nfc) {
    case kNfcUpperRoman: return NumberFormat::UpperRoman;
    case kNfcLowerRoman: return NumberFormat::LowerRoman;
    case kNfcUpperLetter: return NumberFormat::UpperLetter;
    case kNfcLowerLetter: return NumberFormat::LowerLetter;
    case kNfcOrdinal: return NumberFormat::Ordinal;
    case kNfcDecimalZero: return NumberFormat::DecimalZero;
    case kNfcBullet: return NumberFormat::Bullet;
    case kNfcNone: return NumberFormat::None;
    default: return NumberFormat::Decimal; // decimal, and the formats not written out here
    }
}

QString WordBinaryLists::formatNumber(int value, int nfc)
{
    return formatListNumber(value, numberFormat(nfc));
}

} // namespace servers::word
