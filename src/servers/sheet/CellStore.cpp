/*
 * Keeps a sheet's text with each row encoded as one run of bytes, every cell a base-128 length
 * followed by its UTF-8, inside append-only blocks held by shared_ptr; a Row record gives the
 * block, offset, byte count and cell count. A write never edits bytes in place: it appends a new
 * encoding, and putRow moves the old row's bytes from live to dead. compactIfWasteful copies the
 * live rows into fresh blocks once dead bytes outweigh both the live bytes and 1 MiB. Because
 * written bytes stay put, copies, copy() and paste share blocks instead of duplicating text.
 */
#include "servers/sheet/CellStore.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace servers::sheet {

// A fixed-size buffer: data is never reallocated and only grows at used, so offsets into it stay
// valid while any store holds it.
struct CellStore::Block
{
    explicit Block(qsizetype size)
        : data(std::make_unique_for_overwrite<char[]>(static_cast<size_t>(size)))
        , capacity(size)
    { }

    // Left unwritten until used, so pages reserved but never filled cost no memory.
    std::unique_ptr<char[]> data;
    qsizetype capacity = 0;
    qsizetype used = 0;
};

namespace {

// Blocks grow with the store, between these sizes, unless one row needs more.
constexpr qsizetype kSmallestBlock = 1024;
// A new block is as large as the live text, within these bounds: 5000 live bytes give a 5000-byte
// block, 3 MiB give 1 MiB.
constexpr qsizetype kLargestBlock = 1024 * 1024;
// A reserved block is never larger: one row index entry can address no more.
constexpr qsizetype kLargestReserve = qsizetype(1) << 30;
// Rewritten rows leave their old bytes behind; past this much (and more than is live) the
// store copies what is live into fresh blocks.
constexpr qint64 kDeadBytesBeforeCompaction = 1024 * 1024;

// Seven bits per byte: 127 takes 1 byte, 128 takes 2, 16384 takes 3.
int lengthBytes(qsizetype length)
{
    int bytes = 1;
    for (; length >= 0x80; length >>= 7)
        ++bytes;
    return bytes;
}

// Low seven bits first, the high bit set on every byte but the last: 300 becomes 0xAC 0x02.
char *putLength(char *out, qsizetype length)
{
    for (; length >= 0x80; length >>= 7)
        *out++ = static_cast<char>(0x80 | (length & 0x7F));
    *out++ = static_cast<char>(length);
    return out;
}

// Reads until a byte without the high bit; the bytes must have come from putLength, as nothing
// bounds the read.
const char *getLength(const char *in, qsizetype &length)
{
    length = 0;
    int shift = 0;
    unsigned char byte = 0;
    do {
        byte = static_cast<unsigned char>(*in++);
        length |= static_cast<qsizetype>(byte & 0x7F) << shift;
        shift += 7;
    } while (byte & 0x80);
    return in;
}

// UTF-8 of the text, with each surrogate that is not half of a pair replaced by U+FFFD.
QByteArray utf8Of(QStringView text)
{
    if (text.isValidUtf16())
        return text.toUtf8();
    QString fixed = text.toString();
    for (qsizetype i = 0; i < fixed.size(); ++i) {
        const QChar c = fixed.at(i);
        // A valid pair is passed over whole, so only lone halves are replaced.
        if (c.isHighSurrogate() && i + 1 < fixed.size() && fixed.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            fixed[i] = QChar::ReplacementCharacter;
    }
    return fixed.toUtf8();
}

// Row sizes and offsets are kept in 32 bits, so larger counts throw length_error instead of
// wrapping.
std::uint32_t checkedSize(qsizetype bytes)
{
    if (bytes > static_cast<qsizetype>(std::numeric_limits<std::uint32_t>::max()))
        throw std::length_error("a row of more than 4 GiB of text");
    return static_cast<std::uint32_t>(bytes);
}

// Lays out cells given as UTF-8 views.
template<typename Views> qsizetype encodedSize(const Views &cells)
{
    // Cells "ab" and "" take (1 + 2) + (1 + 0) = 4 bytes.
    qsizetype bytes = 0;
    for (const QByteArrayView &cell : cells)
        bytes += lengthBytes(cell.size()) + cell.size();
    return bytes;
}

template<typename Views> void encodeInto(char *out, const Views &cells)
{
    for (const QByteArrayView &cell : cells) {
        out = putLength(out, cell.size());
        // An empty view may have a null data pointer, which memcpy must not get even for zero
        // bytes.
        if (!cell.isEmpty())
            std::memcpy(out, cell.data(), static_cast<size_t>(cell.size()));
        out += cell.size();
    }
}

} // namespace

QUtf8StringView CellStore::RowCells::Iterator::operator*() const
{
    qsizetype length = 0;
    const char *text = getLength(m_at, length);
    return QUtf8StringView(text, length);
}

CellStore::RowCells::Iterator &CellStore::RowCells::Iterator::operator++()
{
    qsizetype length = 0;
    m_at = getLength(m_at, length) + length;
    return *this;
}

CellStore::RowCells::Iterator CellStore::RowCells::begin() const
{
    Iterator it;
    it.m_at = m_begin;
    return it;
}

CellStore::RowCells::Iterator CellStore::RowCells::end() const
{
    Iterator it;
    it.m_at = m_end;
    return it;
}

// The blocks' shared pointers are copied, so the copy shares all text and costs only the row
// index.
CellStore::CellStore(const CellStore &other)
    : m_rows(other.m_rows)
    , m_blocks(other.m_blocks)
    , m_columnCount(other.m_columnCount)
    , m_liveBytes(other.m_liveBytes)
    , m_deadBytes(other.m_deadBytes)
{ }

CellStore &CellStore::operator=(const CellStore &other)
{
    if (this != &other) {
        // Copy then move, so a copy that throws leaves this store unchanged.
        CellStore copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CellStore::~CellStore() = default;

int CellStore::cellsInRow(int row) const
{
    return row >= 0 && row < rowCount() ? static_cast<int>(m_rows[static_cast<size_t>(row)].cells) : 0;
}

qint64 CellStore::textBytes() const
{
    qint64 bytes = 0;
    for (int r = 0; r < rowCount(); ++r) {
        for (QUtf8StringView text : cells(r))
            bytes += text.size();
    }
    return bytes;
}

const char *CellStore::rowBegin(const Row &row) const
{
    // Empty rows point at no bytes, so they begin at null and iterate as nothing.
    return row.bytes == 0 ? nullptr : m_blocks[row.block]->data.get() + row.offset;
}

CellStore::RowCells CellStore::cells(int row) const
{
    RowCells cells;
    if (row < 0 || row >= rowCount())
        return cells;
    const Row &record = m_rows[static_cast<size_t>(row)];
    cells.m_begin = rowBegin(record);
    cells.m_end = cells.m_begin ? cells.m_begin + record.bytes : nullptr;
    cells.m_cells = static_cast<int>(record.cells);
    return cells;
}

QUtf8StringView CellStore::cellUtf8(int row, int column) const
{
    if (column < 0 || column >= cellsInRow(row))
        return {};
    // Cells are found by walking from the row's start, so the cost grows with the column.
    RowCells::Iterator it = cells(row).begin();
    for (int c = 0; c < column; ++c)
        ++it;
    return *it;
}

QString CellStore::cell(int row, int column) const
{
    const QUtf8StringView text = cellUtf8(row, column);
    return text.isEmpty() ? QString() : QString::fromUtf8(text.data(), text.size());
}

QStringList CellStore::row(int row) const
{
    QStringList list;
    const RowCells all = cells(row);
    list.reserve(all.size());
    for (QUtf8StringView text : all)
        list.append(text.isEmpty() ? QString() : QString::fromUtf8(text.data(), text.size()));
    return list;
}

// Rows of zero bytes get no storage. Otherwise the bytes go at the end of the open block, or of a
// new block of max(bytes, clamped live size) when the open one lacks room; write must fill exactly
// bytes.
template<typename Write> CellStore::Row CellStore::appendRow(qsizetype bytes, std::uint32_t cells, Write write)
{
    Row row;
    row.cells = cells;
    row.bytes = checkedSize(bytes);
    if (bytes == 0)
        return row;
    if (m_openBlock < 0
        || m_blocks[static_cast<size_t>(m_openBlock)]->capacity - m_blocks[static_cast<size_t>(m_openBlock)]->used
            < bytes) {
        const qsizetype size = std::max(bytes, std::clamp<qsizetype>(m_liveBytes, kSmallestBlock, kLargestBlock));
        m_blocks.push_back(std::make_shared<Block>(size));
        m_openBlock = static_cast<std::int64_t>(m_blocks.size()) - 1;
    }
    Block &block = *m_blocks[static_cast<size_t>(m_openBlock)];
    write(block.data.get() + block.used);
    row.block = static_cast<std::uint32_t>(m_openBlock);
    row.offset = checkedSize(block.used);
    block.used += bytes;
    return row;
}

void CellStore::reserveText(qsizetype bytes)
{
    // Capped at 1 GiB; a new block is started only when the open one lacks the room, so the
    // appends that follow fill one buffer.
    bytes = std::min(bytes, kLargestReserve);
    if (bytes <= 0)
        return;
    if (m_openBlock >= 0) {
        const Block &open = *m_blocks[static_cast<size_t>(m_openBlock)];
        if (open.capacity - open.used >= bytes)
            return;
    }
    m_blocks.push_back(std::make_shared<Block>(bytes));
    m_openBlock = static_cast<std::int64_t>(m_blocks.size()) - 1;
}

void CellStore::retire(int row)
{
    // The old bytes stay where they are, counted as dead until a compaction drops them.
    const Row &old = m_rows[static_cast<size_t>(row)];
    m_liveBytes -= old.bytes;
    m_deadBytes += old.bytes;
}

void CellStore::putRow(int row, const Row &record)
{
    // A row past the end grows the index; the rows between stay empty.
    if (row >= rowCount())
        m_rows.resize(static_cast<size_t>(row) + 1);
    else
        retire(row);
    m_rows[static_cast<size_t>(row)] = record;
    m_liveBytes += record.bytes;
    m_columnCount = std::max(m_columnCount, static_cast<int>(record.cells));
}

void CellStore::compactIfWasteful()
{
    // 3 MiB live and 3.5 MiB dead compacts; 100 KiB live and 900 KiB dead does not, being under 1
    // MiB.
    if (m_deadBytes <= std::max(m_liveBytes, kDeadBytesBeforeCompaction))
        return;
    CellStore fresh;
    fresh.reserveText(static_cast<qsizetype>(m_liveBytes));
    fresh.m_rows.resize(m_rows.size());
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const Row &old = m_rows[r];
        const char *from = rowBegin(old);
        // Zero-byte rows return from appendRow before write runs, so memcpy never sees their null
        // start.
        fresh.m_rows[r] = fresh.appendRow(old.bytes, old.cells, [&](char *out) { std::memcpy(out, from, old.bytes); });
        fresh.m_liveBytes += old.bytes;
    }
    fresh.m_columnCount = m_columnCount;
    *this = std::move(fresh);
}

// Replaces the whole row, so old cells beyond the list are dropped.
void CellStore::setRow(int row, const QStringList &cells)
{
    if (row < 0)
        return;
    std::vector<QByteArray> utf8;
    utf8.reserve(static_cast<size_t>(cells.size()));
    for (const QString &text : cells)
        utf8.push_back(utf8Of(text));
    const std::vector<QByteArrayView> views(utf8.begin(), utf8.end());
    putRow(row, appendRow(encodedSize(views), static_cast<std::uint32_t>(views.size()), [&](char *out) {
        encodeInto(out, views);
    }));
    compactIfWasteful();
}

void CellStore::setCell(int row, int column, QStringView text)
{
    writeCells(row, column, QStringList { text.toString() });
}

void CellStore::writeCells(int row, int column, const QStringList &cells)
{
    overwrite(row, column, cells);
    compactIfWasteful();
}

// Builds the new row from views of the old cells with the written ones swapped in, then appends it
// whole. For a row of 3 cells, column 5 and cells x and empty: newCount = max(3, 5 + 0 + 1) = 6,
// cells 3 and 4 are empty and the trailing empty one is not stored.
void CellStore::overwrite(int row, int column, const QStringList &cells)
{
    if (row < 0 || column < 0)
        return;
    // Cells past the row's end are only written up to the last one that holds text.
    const int oldCount = cellsInRow(row);
    int newCount = oldCount;
    for (int i = static_cast<int>(cells.size()) - 1; i >= 0; --i) {
        if (!cells.at(i).isEmpty()) {
            newCount = std::max(newCount, column + i + 1);
            break;
        }
    }
    // Nothing to store: the row is empty or absent and every new cell is empty.
    if (newCount == 0)
        return;

    std::vector<QByteArrayView> views;
    views.reserve(static_cast<size_t>(newCount));
    // These views point into existing blocks; appending adds blocks but never moves their data, so
    // the views stay valid through encodeInto.
    for (QUtf8StringView text : this->cells(row))
        views.emplace_back(text.data(), text.size());
    views.resize(static_cast<size_t>(newCount));
    std::vector<QByteArray> written;
    written.reserve(static_cast<size_t>(cells.size()));
    for (int i = 0; i < cells.size() && column + i < newCount; ++i) {
        written.push_back(utf8Of(cells.at(i)));
        views[static_cast<size_t>(column) + static_cast<size_t>(i)] = written.back();
    }
    putRow(row, appendRow(encodedSize(views), static_cast<std::uint32_t>(newCount), [&](char *out) {
        encodeInto(out, views);
    }));
}

Utf8Row::Utf8Row(const QStringList &cells)
{
    m_bytes.reserve(static_cast<size_t>(cells.size()));
    for (const QString &text : cells)
        m_bytes.push_back(text.toUtf8());
    m_views.assign(m_bytes.begin(), m_bytes.end());
}

void CellStore::setRowUtf8(int row, Utf8Cells cells)
{
    // An empty list leaves the row as it was, unlike setRow.
    if (row < 0 || cells.empty())
        return;
    putRow(row, appendRow(encodedSize(cells), static_cast<std::uint32_t>(cells.size()), [&](char *out) {
        encodeInto(out, cells);
    }));
    compactIfWasteful();
}

// Rows of the part point into this store's blocks, each at the sub-range holding columns left to
// right, since consecutive cells form a valid row encoding by themselves.
CellStore CellStore::copy(int top, int left, int bottom, int right) const
{
    top = std::max(0, top);
    left = std::max(0, left);
    // Clamped to the store; bottom and right never fall below top and left, so at least one row is
    // made.
    bottom = std::max(top, std::min(bottom, rowCount() - 1));
    right = std::max(left, std::min(right, columnCount() - 1));
    CellStore part;
    part.m_blocks = m_blocks;
    part.m_rows.reserve(static_cast<size_t>(bottom) - static_cast<size_t>(top) + 1);
    for (int r = top; r <= bottom; ++r) {
        Row slice;
        const int count = cellsInRow(r);
        const int last = std::min(right, count - 1);
        if (left <= last) {
            // Neighbouring cells are a row of their own: point at their bytes.
            const Row &whole = m_rows[static_cast<size_t>(r)];
            const char *at = rowBegin(whole);
            qsizetype length = 0;
            for (int c = 0; c < left; ++c)
                at = getLength(at, length) + length;
            const char *from = at;
            for (int c = left; c <= last; ++c)
                at = getLength(at, length) + length;
            slice.block = whole.block;
            // Offset of the first wanted cell within the block: the row's offset plus the bytes of
            // the cells skipped.
            slice.offset = whole.offset + static_cast<std::uint32_t>(from - rowBegin(whole));
            slice.bytes = static_cast<std::uint32_t>(at - from);
            slice.cells = static_cast<std::uint32_t>(last - left + 1);
        } else if (r == top) {
            // An empty top row becomes one empty cell, a single zero length byte, so the part
            // keeps at least one column.
            slice = part.appendRow(1, 1, [](char *out) { *out = 0; });
        }
        part.m_rows.push_back(slice);
        part.m_liveBytes += slice.bytes;
        part.m_columnCount = std::max(part.m_columnCount, static_cast<int>(slice.cells));
    }
    return part;
}

void CellStore::paste(int row, int column, const CellStore &from)
{
    if (&from == this) {
        // A copy, not a reference: pasting changes this store, which is also the one pasted.
        const CellStore same(from); // NOLINT(performance-unnecessary-copy-initialization)
        paste(row, column, same);
        return;
    }
    if (row < 0 || column < 0)
        return;
    // Each of the other store's blocks is taken once, when a row first needs it.
    std::vector<std::int64_t> shared(from.m_blocks.size(), -1);
    // A large paste grows the index once, not by doubling with a copy each time.
    const size_t rows = static_cast<size_t>(row) + static_cast<size_t>(from.rowCount());
    if (column == 0 && rows > m_rows.size())
        m_rows.reserve(rows);
    for (int r = 0; r < from.rowCount(); ++r) {
        const int target = row + r;
        // Shifted columns, or rows that already exist, must merge with the cells there, so they go
        // through overwrite cell by cell.
        if (column != 0 || target < rowCount()) {
            overwrite(target, column, from.row(r));
            continue;
        }
        // A row at column 0 past the end reuses the other store's record; only its block index
        // changes.
        Row record = from.m_rows[static_cast<size_t>(r)];
        if (record.bytes > 0) {
            std::int64_t &index = shared[record.block];
            if (index < 0) {
                m_blocks.push_back(from.m_blocks[record.block]);
                index = static_cast<std::int64_t>(m_blocks.size()) - 1;
            }
            record.block = static_cast<std::uint32_t>(index);
        }
        putRow(target, record);
    }
    compactIfWasteful();
}

} // namespace servers::sheet
