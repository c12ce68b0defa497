#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// A picture taken from a document: its encoded bytes, their type and its size in pixels.
struct Picture
{
    QByteArray data;
    QString mimeType; // "image/png", "image/jpeg", ...
    int width = 0;
    int height = 0;

    bool operator==(const Picture &) const = default;
};

// One row of a document's content: a paragraph (one cell) or a table row (a cell per column),
// with the pictures that stand in it.
struct ContentRow
{
    QStringList cells;
    int table = 0; // 0 for a paragraph; otherwise the 1-based number of the table the row belongs to
    QList<Picture> pictures;

    bool operator==(const ContentRow &) const = default;
};

// A document's whole content in reading order: what the word processor copies and the
// spreadsheet pastes.
struct Content
{
    QList<ContentRow> rows;

    bool operator==(const Content &) const = default;
};

// The clipboard formats the two servers exchange exactly.
inline constexpr const char *kCellsMimeType = "application/x-paragrid-cells";
inline constexpr const char *kContentMimeType = "application/x-paragrid-content";

// A grid of cell texts, row by row.
using CellGrid = QList<QStringList>;

QByteArray encodeCells(const CellGrid &cells);
// Returns nothing when the bytes are not a well-formed cell grid.
std::optional<CellGrid> decodeCells(const QByteArray &bytes);

QByteArray encodeContent(const Content &content);
// Returns nothing when the bytes are not well-formed content.
std::optional<Content> decodeContent(const QByteArray &bytes);

} // namespace platform
