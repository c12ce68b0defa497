/*
 * Turns cell grids and document content into QDataStream bytes and back. Each format starts with
 * its own magic word and a row count, and a row's cells are written as a count followed by that
 * many strings, through helpers both formats share. Decoding uses the same stream version as
 * encoding, checks every count against the bytes left before reserving space, and fails on any
 * read error, wrong magic, negative number or leftover byte.
 */
#include "platform/Content.h"

#include <QDataStream>
#include <QIODevice>

namespace platform {

namespace {

constexpr quint32 kCellsMagic = 0x50474331; // "PGC1"
constexpr quint32 kContentMagic = 0x50474e31; // "PGN1"

// Counts are checked against the bytes left before anything is reserved: every item takes at least
// four bytes, so a count larger than a quarter of what is left is a lie.
bool plausibleCount(const QDataStream &stream, quint32 count)
{
    // Example: with 40 bytes left at most 10 items fit, so a count of 11 is refused before reserve
    // could allocate for it.
    const qint64 left = stream.device()->bytesAvailable();
    return static_cast<qint64>(count) <= left / 4;
}

bool readStringList(QDataStream &in, QStringList &out)
{
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || !plausibleCount(in, count))
        return false;
    // Reserving only after the plausibility check keeps a forged count from causing a huge
    // allocation.
    out.reserve(static_cast<qsizetype>(count));
    for (quint32 i = 0; i < count; ++i) {
        QString text;
        in >> text;
        if (in.status() != QDataStream::Ok)
            return false;
        out.append(text);
    }
    return true;
}

void writeStringList(QDataStream &out, const QStringList &list)
{
    out << static_cast<quint32>(list.size());
    for (const QString &text : list)
        out << text;
}

} // namespace

QByteArray encodeCells(const CellGrid &cells)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Decoding pins the same version, so strings and integers are laid out identically on both
    // sides.
    out.setVersion(QDataStream::Qt_6_4);
    out << kCellsMagic << static_cast<quint32>(cells.size());
    for (const QStringList &row : cells)
        writeStringList(out, row);
    return bytes;
}

std::optional<CellGrid> decodeCells(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint32 count = 0;
    in >> magic >> count;
    if (in.status() != QDataStream::Ok || magic != kCellsMagic || !plausibleCount(in, count))
        return std::nullopt;
    CellGrid cells;
    cells.reserve(static_cast<qsizetype>(count));
    for (quint32 i = 0; i < count; ++i) {
        QStringList row;
        if (!readStringList(in, row))
            return std::nullopt;
        cells.append(std::move(row));
    }
    // Trailing bytes mean the input is more than one grid, so it is refused rather than partly
    // accepted.
    if (!in.atEnd())
        return std::nullopt;
    return cells;
}

QByteArray encodeContent(const Content &content)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << kContentMagic << static_cast<quint32>(content.rows.size());
    for (const ContentRow &row : content.rows) {
        writeStringList(out, row.cells);
        // The table number and picture sizes are written as fixed 32-bit values, so the layout
        // does not depend on the size of int.
        out << static_cast<qint32>(row.table) << static_cast<quint32>(row.pictures.size());
        for (const Picture &picture : row.pictures)
            out << picture.data << picture.mimeType << static_cast<qint32>(picture.width)
                << static_cast<qint32>(picture.height);
    }
    return bytes;
}

std::optional<Content> decodeContent(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint32 count = 0;
    in >> magic >> count;
    if (in.status() != QDataStream::Ok || magic != kContentMagic || !plausibleCount(in, count))
        return std::nullopt;
    Content content;
    content.rows.reserve(static_cast<qsizetype>(count));
    for (quint32 i = 0; i < count; ++i) {
        ContentRow row;
        if (!readStringList(in, row.cells))
            return std::nullopt;
        qint32 table = 0;
        quint32 pictures = 0;
        in >> table >> pictures;
        // A negative table number is refused, and the picture count is checked like the row count.
        if (in.status() != QDataStream::Ok || table < 0 || !plausibleCount(in, pictures))
            return std::nullopt;
        row.table = table;
        for (quint32 p = 0; p < pictures; ++p) {
            Picture picture;
            qint32 width = 0;
            qint32 height = 0;
            in >> picture.data >> picture.mimeType >> width >> height;
            // Negative widths or heights are refused, since a picture size is never below zero.
            if (in.status() != QDataStream::Ok || width < 0 || height < 0)
                return std::nullopt;
            picture.width = width;
            picture.height = height;
            row.pictures.append(std::move(picture));
        }
        content.rows.append(std::move(row));
    }
    // As with cells, any byte left over makes the whole content invalid.
    if (!in.atEnd())
        return std::nullopt;
    return content;
}

} // namespace platform
