#include "servers/word/doc/WordBinaryTextBoxes.h"

namespace servers::word {

namespace {

constexpr qint64 kFspaBytes = 26;
constexpr qint64 kFtxbxsBytes = 22;
constexpr qint64 kFtxbxsReusable = 8; // fReusable: an empty slot kept for a later box
constexpr qint64 kFtxbxsShape = 14; // lid: the shape holding the box
constexpr qint64 kMaxEntries = 1 << 16;

// A PLC ([MS-DOC] 2.2.2): n + 1 CPs, then n entries of entryBytes; n, or 0 when it does not fit.
qint64 plcCount(ByteSpan plc, qint64 entryBytes)
{
    if (plc.size() < 8 + entryBytes || (plc.size() - 4) % (4 + entryBytes) != 0)
        return 0;
    return qMin((plc.size() - 4) / (4 + entryBytes), kMaxEntries);
}

ByteSpan tablePart(ByteSpan table, FcLcb part)
{
    return table.sub(part.fc, part.lcb);
}

} // namespace

WordBinaryTextBoxes::WordBinaryTextBoxes(const WordBinaryFib &fib, ByteSpan table)
{
    const ByteSpan stories = tablePart(table, fib.plcfTxbxTxt);
    const qint64 boxes = plcCount(stories, kFtxbxsBytes);
    if (boxes == 0 || fib.ccpTxbx == 0)
        return;
    const qint64 entries = 4 * (boxes + 1);
    for (qint64 i = 0; i < boxes; ++i) {
        const quint32 start = stories.u32(4 * i);
        const quint32 end = stories.u32(4 * (i + 1));
        const qint64 entry = entries + i * kFtxbxsBytes;
        // Story CPs count from the start of the text-box story; a box must lie inside it.
        if (start >= end || end > fib.ccpTxbx || stories.u16(entry + kFtxbxsReusable) != 0)
            continue;
        Box box;
        box.story = { fib.cpTextBoxes + start, fib.cpTextBoxes + end };
        box.shape = static_cast<qint32>(stories.u32(entry + kFtxbxsShape));
        m_boxesOf.emplace(box.shape, m_boxes.size());
        m_boxes.push_back(box);
    }

    const ByteSpan anchors = tablePart(table, fib.plcSpaMom);
    const qint64 shapes = plcCount(anchors, kFspaBytes);
    for (qint64 i = 0; i < shapes; ++i)
        m_shapesAt.emplace(anchors.u32(4 * i), static_cast<qint32>(anchors.u32(4 * (shapes + 1) + i * kFspaBytes)));
}

std::vector<WordBinaryCpRange> WordBinaryTextBoxes::anchoredAt(quint32 cp)
{
    std::vector<WordBinaryCpRange> found;
    const auto [first, last] = m_shapesAt.equal_range(cp);
    for (auto anchor = first; anchor != last; ++anchor) {
        const auto [firstBox, lastBox] = m_boxesOf.equal_range(anchor->second);
        for (auto index = firstBox; index != lastBox; ++index) {
            Box &box = m_boxes[index->second];
            if (!box.given) {
                box.given = true;
                found.push_back(box.story);
            }
        }
    }
    return found;
}

std::vector<WordBinaryCpRange> WordBinaryTextBoxes::rest()
{
    std::vector<WordBinaryCpRange> found;
    for (Box &box : m_boxes) {
        if (!box.given) {
            box.given = true;
            found.push_back(box.story);
        }
    }
    return found;
}

} // namespace servers::word
