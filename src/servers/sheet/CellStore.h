#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUtf8StringView>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace servers::sheet {

// One row's cells as valid UTF-8, views that live as long as the call they are handed to.
using Utf8Cells = std::span<const QByteArrayView>;

// A row of QStrings as UTF-8 cells, for callers that hold their text as QString.
class Utf8Row final
{
public:
    explicit Utf8Row(const QStringList &cells);
    Utf8Cells cells() const { return m_views; }

private:
    std::vector<QByteArray> m_bytes;
    std::vector<QByteArrayView> m_views;
};

// The cell text of one sheet, row by row, as UTF-8 in large blocks instead of one string object
// per cell. A row is one run of bytes in a block: each cell is its byte length (7 bits a byte,
// low bits first) followed by its text, so any run of neighbouring cells is itself a row. Bytes
// that a row points to never change, which lets stores share blocks: a copy of rows, and the
// paste of that copy into another sheet, cost a row index and no text.
//
// Text is kept as valid UTF-8: a lone surrogate in a QString becomes U+FFFD, once.
//
//     CellStore cells;
//     cells.setRow(0, { "a", "b" });
//     for (QUtf8StringView text : cells.cells(0)) ...
class CellStore final
{
public:
    struct Block;

    CellStore() = default;
    // A copy shares the text; it never writes into the blocks it shares.
    CellStore(const CellStore &other);
    CellStore &operator=(const CellStore &other);
    CellStore(CellStore &&) noexcept = default;
    CellStore &operator=(CellStore &&) noexcept = default;
    ~CellStore();

    // Rows up to the last one that was written (empty rows below it are not counted).
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    // The widest row's cell count, as it ever was: clearing cells does not narrow the sheet.
    int columnCount() const { return m_columnCount; }
    // Number of cells in a row, counting empty ones before its last written cell.
    int cellsInRow(int row) const;
    // The UTF-8 text of the rows' cells, without the lengths in front of them.
    qint64 textBytes() const;

    QString cell(int row, int column) const;
    // The text of a cell as stored; valid until this store next changes.
    QUtf8StringView cellUtf8(int row, int column) const;
    QStringList row(int row) const;

    // The cells of one row in order, as views valid until this store next changes.
    class RowCells
    {
    public:
        class Iterator
        {
        public:
            QUtf8StringView operator*() const;
            Iterator &operator++();
            bool operator==(const Iterator &other) const { return m_at == other.m_at; }

        private:
            friend class RowCells;
            const char *m_at = nullptr;
        };
        Iterator begin() const;
        Iterator end() const;
        int size() const { return m_cells; }

    private:
        friend class CellStore;
        const char *m_begin = nullptr;
        const char *m_end = nullptr;
        int m_cells = 0;
    };
    RowCells cells(int row) const;

    // Sets one cell; an empty text beyond a row's last cell stores nothing.
    void setCell(int row, int column, QStringView text);
    // Replaces a row's cells starting at column 0 (also with none, which still counts the row).
    void setRow(int row, const QStringList &cells);
    // Overwrites cells from `column` on, keeping the row's other cells.
    void writeCells(int row, int column, const QStringList &cells);
    // Replaces a row by cells of valid UTF-8 starting at column 0; no cells store nothing.
    void setRowUtf8(int row, Utf8Cells cells);
    // Room for about this many more bytes of text in one block, for a writer that knows its size.
    void reserveText(qsizetype bytes);
    // Gives back the room the row index grew into, for a store that is complete.
    void trimIndex() { m_rows.shrink_to_fit(); }

    // The cells of rows top..bottom, columns left..right, sharing this store's text. Clipped to
    // the rows and columns that hold cells, but never less than the top-left cell, which is then
    // one empty cell (so a paste of it still takes a row).
    CellStore copy(int top, int left, int bottom, int right) const;
    // Writes every row of `from` with its top-left at (row, column): a row below the last one
    // here is taken whole (sharing its text), other rows overwrite cell by cell.
    void paste(int row, int column, const CellStore &from);

private:
    struct Row
    {
        std::uint32_t block = 0;
        std::uint32_t offset = 0;
        std::uint32_t bytes = 0;
        std::uint32_t cells = 0;
    };

    const char *rowBegin(const Row &row) const;
    // The row record for bytes already laid out by `write`, placed in this store's open block.
    template<typename Write> Row appendRow(qsizetype bytes, std::uint32_t cells, Write write);
    void putRow(int row, const Row &record);
    void overwrite(int row, int column, const QStringList &cells);
    void retire(int row);
    void compactIfWasteful();

    std::vector<Row> m_rows;
    std::vector<std::shared_ptr<Block>> m_blocks;
    // The block of this store's own that takes more rows, or -1; shared blocks never do.
    std::int64_t m_openBlock = -1;
    int m_columnCount = 0;
    qint64 m_liveBytes = 0;
    qint64 m_deadBytes = 0;
};

} // namespace servers::sheet
