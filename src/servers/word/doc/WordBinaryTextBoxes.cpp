#include "servers/word/doc/WordBinaryTextBoxes.h"

#include <optional>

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

// OfficeArt records ([MS-ODRAW] 2.1.1): a header of version and instance, type and length, then
// the body; a container (version 0xF) holds records itself.
constexpr qint64 kRecordHeader = 8;
constexpr quint16 kContainerVersion = 0x000F;
constexpr quint16 kDrawingGroup = 0xF000; // OfficeArtDggContainer
constexpr quint16 kDrawing = 0xF002; // OfficeArtDgContainer
constexpr quint16 kGroupContainer = 0xF003; // OfficeArtSpgrContainer
constexpr quint16 kShapeContainer = 0xF004; // OfficeArtSpContainer
constexpr quint16 kShape = 0xF00A; // OfficeArtFSP: the shape's id first
constexpr quint8 kMainTextDrawing = 0; // OfficeArtWordDrawing.dgglbl: 0 main text, 1 headers
constexpr int kMaxGroupDepth = 32;

struct Record
{
    quint16 type = 0;
    bool container = false;
    ByteSpan body;
};

// The record at offset of span; nothing when its header or body does not fit.
std::optional<Record> recordAt(ByteSpan span, qint64 offset)
{
    if (!span.contains(offset, kRecordHeader))
        return std::nullopt;
    const qint64 length = span.u32(offset + 4);
    if (!span.contains(offset + kRecordHeader, length))
        return std::nullopt;
    return Record { span.u16(offset + 2), (span.u16(offset) & 0x000F) == kContainerVersion,
        span.sub(offset + kRecordHeader, length) };
}

// Calls visit(record) for each record of a container's body, in order.
template<typename Visit> void forEachRecord(ByteSpan body, Visit visit)
{
    qint64 offset = 0;
    while (const auto record = recordAt(body, offset)) {
        visit(*record);
        offset += kRecordHeader + record->body.size();
    }
}

// The id of a shape container's shape; 0 when it has none.
qint32 shapeIdOf(ByteSpan shapeContainer)
{
    qint32 id = 0;
    forEachRecord(shapeContainer, [&](const Record &record) {
        if (record.type == kShape && id == 0)
            id = static_cast<qint32>(record.body.u32(0));
    });
    return id;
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
        m_boxes.push_back(box);
    }

    readGroups(tablePart(table, fib.dggInfo));

    // A box in a group is found through the shape anchored in the text: the group's.
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        const auto group = m_groupOf.find(m_boxes[i].shape);
        m_boxesOf.emplace(group != m_groupOf.end() ? group->second : m_boxes[i].shape, i);
    }

    const ByteSpan anchors = tablePart(table, fib.plcSpaMom);
    const qint64 shapes = plcCount(anchors, kFspaBytes);
    for (qint64 i = 0; i < shapes; ++i)
        m_shapesAt.emplace(anchors.u32(4 * i), static_cast<qint32>(anchors.u32(4 * (shapes + 1) + i * kFspaBytes)));
}

// OfficeArtContent ([MS-DOC] 2.9.172): the drawing group, then per drawing a label byte and its
// OfficeArtDgContainer. In the main text's drawing, the top group holds the anchored shapes and
// groups; a group's first shape is the group itself.
void WordBinaryTextBoxes::readGroups(ByteSpan drawings)
{
    const auto group = recordAt(drawings, 0);
    if (!group || group->type != kDrawingGroup)
        return;
    qint64 offset = kRecordHeader + group->body.size();
    while (drawings.contains(offset, 1)) {
        const quint8 label = drawings.u8(offset);
        const auto drawing = recordAt(drawings, offset + 1);
        if (!drawing || drawing->type != kDrawing)
            return;
        offset += 1 + kRecordHeader + drawing->body.size();
        if (label != kMainTextDrawing)
            continue;
        forEachRecord(drawing->body, [&](const Record &top) {
            if (top.type != kGroupContainer)
                return;
            forEachRecord(top.body, [&](const Record &child) {
                if (child.type != kGroupContainer)
                    return;
                qint32 outermost = 0;
                readGroup(child.body, outermost, 0);
            });
        });
    }
}

// Notes every shape of a group (and of the groups inside it) as a member of top, the id of the
// outermost group's own shape.
void WordBinaryTextBoxes::readGroup(ByteSpan group, qint32 &top, int depth)
{
    if (depth > kMaxGroupDepth)
        return;
    forEachRecord(group, [&](const Record &record) {
        if (record.type == kGroupContainer) {
            readGroup(record.body, top, depth + 1);
        } else if (record.type == kShapeContainer) {
            const qint32 id = shapeIdOf(record.body);
            if (top == 0)
                top = id;
            else if (id != 0)
                m_groupOf.emplace(id, top);
        }
    });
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
