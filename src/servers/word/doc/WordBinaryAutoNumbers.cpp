#include "servers/word/doc/WordBinaryAutoNumbers.h"

#include "servers/word/content/Windows1252.h"
#include "servers/word/doc/WordBinaryLists.h"

namespace servers::word {

namespace {

// The Word 6/95 ANLD: nfc, the lengths of the text before and after the number, flags (fPrev:
// the numbers of the levels above come first), ..., iStartAt at 10, then 32 8-bit characters
// (52 bytes; the 84-byte form of later versions has 16-bit characters).
constexpr qint64 kAnldText = 20;
constexpr qint64 kAnldTextCharacters = 32;
constexpr qint64 kWideAnldBytes = kAnldText + 2 * kAnldTextCharacters;
constexpr qint64 kAnldStartAt = 10;
constexpr quint8 kAnldPrevious = 0x04;
constexpr int kFirstRunLevel = 10;

// The level described by anld at level index (0-based); nothing when anld is cut short.
std::optional<ListLevel> levelOf(ByteSpan anld, int index)
{
    if (!anld.contains(0, kAnldText))
        return std::nullopt;
    ListLevel level;
    level.format = WordBinaryLists::numberFormat(anld.u8(0));
    level.start = static_cast<qint16>(anld.u16(kAnldStartAt));
    const bool wide = anld.size() >= kWideAnldBytes;
    const qint64 characters = qMin((anld.size() - kAnldText) / (wide ? 2 : 1), kAnldTextCharacters);
    const qint64 before = qMin<qint64>(anld.u8(1), characters);
    const qint64 after = qMin<qint64>(anld.u8(2), characters - before);
    auto text = [&](qint64 from, qint64 count) {
        QString decoded;
        for (qint64 i = from; i < from + count; ++i)
            decoded += wide ? QChar(anld.u16(kAnldText + 2 * i)) : QChar(windows1252ToUnicode(anld.u8(kAnldText + i)));
        return decoded;
    };
    QString numbers = QStringLiteral("%") + QString::number(index + 1);
    if ((anld.u8(3) & kAnldPrevious) != 0) {
        for (int above = index; above > 0; --above)
            numbers.prepend(QStringLiteral("%") + QString::number(above) + QLatin1Char('.'));
    }
    level.text = text(0, before) + numbers + text(before, after);
    return level;
}

} // namespace

QString WordBinaryAutoNumbers::label(int level, ByteSpan anld)
{
    const bool inRun = m_inRun;
    m_inRun = false;
    if (level <= 0)
        return {};
    const bool outline = level < kFirstRunLevel;
    const int index = outline ? level - 1 : 0;
    const auto described = levelOf(anld, index);
    if (!described)
        return {};
    if (outline) {
        m_outline[static_cast<size_t>(index)] = *described;
        return m_outlineCounter.count(m_outline, index);
    }
    m_inRun = true;
    if (!inRun)
        m_runCounter = ListCounter();
    m_run[0] = *described;
    return m_runCounter.count(m_run, 0);
}

} // namespace servers::word
