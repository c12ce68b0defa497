/*
 * Checks a zip archive held in memory by walking its central directory. It finds the last end
 * record, lets a zip64 end record and locator override that record's count, size and offset, and
 * works out where the archive starts from where the directory ends. Each directory entry is
 * parsed, its zip64 and Unicode-path extra fields are read, and its local header is compared in
 * name, method, sizes and checksum. The byte ranges of all entries and of the directory are then
 * sorted and must not overlap, and the results stay in the object's entries, start and end.
 */
#include "servers/word/package/ZipDirectory.h"

#include "servers/word/content/CfbByteSpan.h"

#include <algorithm>
#include <utility>

namespace servers::word {

namespace {

constexpr quint32 kLocalSignature = 0x04034b50;
constexpr quint32 kCentralSignature = 0x02014b50;
constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint32 kZip64EndSignature = 0x06064b50;
constexpr quint32 kZip64LocatorSignature = 0x07064b50;
constexpr qint64 kLocalSize = 30;
constexpr qint64 kCentralSize = 46;
constexpr qint64 kEndSize = 22;
constexpr qint64 kZip64EndSize = 56;
constexpr qint64 kZip64LocatorSize = 20;
constexpr qint64 kMaxComment = 0xFFFF;
constexpr quint16 kDataDescriptorFlag = 0x0008;
constexpr quint16 kZip64Field = 0x0001;
constexpr quint16 kUnicodePathField = 0x7075;
constexpr quint32 kMarker = 0xFFFFFFFF; // the real value stands in the zip64 field

ReadResult malformed(const QString &problem)
{
    return ReadResult::failure(ReadStatus::Damaged, QStringLiteral("the zip archive is malformed: %1").arg(problem));
}

QString text(const std::string &name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

std::string bytesAt(const ByteSpan &bytes, qint64 at, qint64 length)
{
    const QByteArrayView view = bytes.sub(at, length).view();
    return std::string(view.data(), static_cast<size_t>(view.size()));
}

// The end record: the last signature within reach of the end whose comment fits in the file.
// Bytes after the comment are tolerated, as every archive tool does.
qint64 findEndRecord(const ByteSpan &bytes)
{
    // The comment length field is 16 bits, so the record lies at most 65535 + 22 bytes before the
    // end. For a 100-byte file the search runs from byte 78 down to 0.
    const qint64 lowest = std::max<qint64>(0, bytes.size() - kEndSize - kMaxComment);
    for (qint64 at = bytes.size() - kEndSize; at >= lowest; --at) {
        // The search runs backwards, so the first match is the last record in the file whose
        // stated comment length (offset 20) fits within the bytes left.
        if (bytes.u32(at) == kEndSignature && bytes.contains(at + kEndSize, bytes.u16(at + 20)))
            return at;
    }
    return -1;
}

// The sizes and offset of a header; the zip64 field holds those whose 32-bit field is kMarker.
struct Sizes
{
    quint64 size = 0;
    quint64 compressed = 0;
    quint64 offset = 0;
};

// Reads the extra fields: zip64 values (in the order size, compressed size, offset, each only if
// marked) and the Unicode-path name. False when a marked value is missing.
bool readExtraFields(const ByteSpan &extra, Sizes &sizes, std::string *unicodeName)
{
    const bool sizeMarked = sizes.size == kMarker;
    const bool compressedMarked = sizes.compressed == kMarker;
    const bool offsetMarked = sizes.offset == kMarker;
    for (qint64 at = 0; extra.contains(at, 4);) {
        const quint16 id = extra.u16(at);
        // A field whose stated length passes the end of the extra block is cut to what remains, so
        // a length of 50 with 10 bytes left reads 10.
        const qint64 length = std::min<qint64>(extra.u16(at + 2), extra.size() - at - 4);
        const ByteSpan field = extra.sub(at + 4, length);
        if (id == kZip64Field) {
            qint64 next = 0;
            const auto take = [&field, &next](bool marked, quint64 &value) {
                // Values appear in the field only for marked sizes, in this order, so with only
                // the offset marked, its 8 bytes come first.
                if (marked && field.contains(next, 8)) {
                    value = field.u64(next);
                    next += 8;
                }
            };
            take(sizeMarked, sizes.size);
            take(compressedMarked, sizes.compressed);
            take(offsetMarked, sizes.offset);
        } else if (id == kUnicodePathField && unicodeName && field.size() > 5 && field.u8(0) == 1) {
            *unicodeName = bytesAt(field, 5, field.size() - 5);
        }
        at += 4 + length;
    }
    return !(sizeMarked && sizes.size == kMarker) && !(compressedMarked && sizes.compressed == kMarker)
        && !(offsetMarked && sizes.offset == kMarker);
}

// The local header of entry at localAt agrees with its directory entry; an empty problem if so.
// A data descriptor after the data may stand in for the header's checksum and sizes (left zero).
QString compareLocalHeader(const ByteSpan &bytes, qint64 localAt, const ZipDirectoryEntry &entry, qint64 &dataAt)
{
    const QString name = text(entry.name);
    if (!bytes.contains(localAt, kLocalSize) || bytes.u32(localAt) != kLocalSignature)
        return QStringLiteral("the local header of \"%1\" is out of place").arg(name);
    const qint64 nameLength = bytes.u16(localAt + 26);
    const qint64 extraLength = bytes.u16(localAt + 28);
    if (!bytes.contains(localAt + kLocalSize, nameLength + extraLength))
        return QStringLiteral("the local header of \"%1\" runs past the end of the file").arg(name);
    const std::string localName = bytesAt(bytes, localAt + kLocalSize, nameLength);
    if (localName != entry.name)
        return QStringLiteral("the local header of \"%1\" names \"%2\"").arg(name, text(localName));
    if (bytes.u16(localAt + 8) != entry.method)
        return QStringLiteral("the local header of \"%1\" gives compression method %2, the directory %3")
            .arg(name)
            .arg(bytes.u16(localAt + 8))
            .arg(entry.method);
    Sizes sizes { bytes.u32(localAt + 22), bytes.u32(localAt + 18), 0 };
    // The result is not used here. A marked size that the zip64 field does not supply stays
    // kMarker and is then compared as it stands.
    readExtraFields(bytes.sub(localAt + kLocalSize + nameLength, extraLength), sizes, nullptr);
    // The data-descriptor flag from either header allows zero values in the local header, since a
    // writer that streams the data leaves them there.
    const bool descriptor = ((bytes.u16(localAt + 6) | entry.flags) & kDataDescriptorFlag) != 0;
    const auto agrees
        = [descriptor](quint64 local, quint64 central) { return local == central || (descriptor && local == 0); };
    if (!agrees(bytes.u32(localAt + 14), entry.crc) || !agrees(sizes.size, entry.size)
        || !agrees(sizes.compressed, entry.compressedSize))
        return QStringLiteral("the local header of \"%1\" gives other sizes or another checksum than the directory")
            .arg(name);
    dataAt = localAt + kLocalSize + nameLength + extraLength;
    return {};
}

} // namespace

ReadResult ZipDirectory::read(const QByteArray &file)
{
    m_entries.clear();
    const ByteSpan bytes(file);
    const qint64 end = findEndRecord(bytes);
    if (end < 0)
        return ReadResult::failure(
            ReadStatus::Damaged, QStringLiteral("the zip archive is incomplete or broken (its end record is missing)"));
    // The archive ends after the end record and its comment, whose length is the 16-bit value at
    // offset 20.
    m_end = end + kEndSize + bytes.u16(end + 20);
    quint64 count = bytes.u16(end + 10);
    quint64 directorySize = bytes.u32(end + 12);
    quint64 directoryOffset = bytes.u32(end + 16);
    qint64 directoryEnd = end;
    // A zip64 end record and its locator stand right before the end record and override it.
    const qint64 locator = end - kZip64LocatorSize;
    // The locator is looked for exactly 20 bytes before the end record; without its signature, the
    // 16- and 32-bit values read above stand.
    const bool zip64 = bytes.u32(locator) == kZip64LocatorSignature;
    quint64 zip64Offset = 0;
    if (zip64) {
        directoryEnd = locator - kZip64EndSize;
        if (bytes.u32(directoryEnd) != kZip64EndSignature)
            return malformed(QStringLiteral("the zip64 end record is out of place"));
        // The locator's offset of the zip64 end record counts from the archive start, so it is
        // kept until that start is known.
        zip64Offset = bytes.u64(locator + 8);
        count = bytes.u64(directoryEnd + 32);
        directorySize = bytes.u64(directoryEnd + 40);
        directoryOffset = bytes.u64(directoryEnd + 48);
    }
    if (count > static_cast<quint64>(limits::kMaxZipEntries))
        return ReadResult::failure(ReadStatus::LimitExceeded,
            QStringLiteral("the zip archive has %1 entries; at most %2 are read")
                .arg(count)
                .arg(limits::kMaxZipEntries));

    // The directory ends where the end record stands; its stated offset then says where the
    // archive began. Offsets count from there, so an archive appended to another reads as itself.
    if (directorySize > static_cast<quint64>(directoryEnd))
        return malformed(QStringLiteral("the directory is larger than the file before its end record"));
    const qint64 directoryStart = directoryEnd - static_cast<qint64>(directorySize);
    if (directoryOffset > static_cast<quint64>(directoryStart))
        return malformed(QStringLiteral("the directory starts at byte %1, before the offset %2 its end record gives")
                             .arg(directoryStart)
                             .arg(directoryOffset));
    // Example: an end record at byte 1000 with a 200-byte directory and a stated offset of 700
    // gives a directory at 800 and an archive starting at 100, after 100 bytes of something else.
    // The comparisons above keep both subtractions at zero or more.
    m_start = directoryStart - static_cast<qint64>(directoryOffset);
    if (zip64 && zip64Offset != static_cast<quint64>(directoryEnd - m_start))
        return malformed(QStringLiteral("the zip64 end record is out of place"));

    std::vector<std::pair<qint64, qint64>> spans; // [start, end) of each entry, and of the directory
    spans.reserve(static_cast<size_t>(count) + 1);
    // The directory's span runs from its first entry to the end of the comment, so it covers the
    // end records too.
    spans.emplace_back(directoryStart, m_end);
    m_entries.reserve(static_cast<size_t>(count));
    qint64 at = directoryStart;
    for (quint64 i = 0; i < count; ++i) {
        if (at + kCentralSize > directoryEnd || bytes.u32(at) != kCentralSignature)
            return malformed(QStringLiteral("directory entry %1 is out of place").arg(i + 1));
        ZipDirectoryEntry entry;
        entry.flags = bytes.u16(at + 8);
        entry.method = bytes.u16(at + 10);
        entry.crc = bytes.u32(at + 16);
        const qint64 nameLength = bytes.u16(at + 28);
        const qint64 extraLength = bytes.u16(at + 30);
        // The next entry follows the name, the extra field and the comment, whose lengths sit at
        // offsets 28, 30 and 32.
        const qint64 next = at + kCentralSize + nameLength + extraLength + bytes.u16(at + 32);
        if (next > directoryEnd)
            return malformed(QStringLiteral("directory entry %1 runs past the end of the directory").arg(i + 1));
        entry.name = bytesAt(bytes, at + kCentralSize, nameLength);
        // The directory gives the compressed size at 20, the size at 24 and the local header's
        // offset at 42; any of them may be kMarker.
        Sizes sizes { bytes.u32(at + 24), bytes.u32(at + 20), bytes.u32(at + 42) };
        if (!readExtraFields(bytes.sub(at + kCentralSize + nameLength, extraLength), sizes, &entry.unicodeName))
            return malformed(QStringLiteral("the zip64 sizes of \"%1\" are missing").arg(text(entry.name)));
        entry.size = sizes.size;
        entry.compressedSize = sizes.compressed;

        qint64 dataAt = 0;
        // Offsets at or past the file's size become -1 instead of being added to m_start, so a
        // 64-bit offset cannot overflow the sum.
        const qint64 localAt = sizes.offset < static_cast<quint64>(bytes.size()) ? m_start + qint64(sizes.offset) : -1;
        if (const QString problem = compareLocalHeader(bytes, localAt, entry, dataAt); !problem.isEmpty())
            return malformed(problem);
        // The subtraction on the right keeps a huge compressed size from overflowing dataAt plus
        // it; the data must end at or before the directory's first byte.
        if (dataAt > directoryStart || entry.compressedSize > static_cast<quint64>(directoryStart - dataAt))
            return malformed(QStringLiteral("the data of \"%1\" runs into the directory").arg(text(entry.name)));
        spans.emplace_back(localAt, dataAt + static_cast<qint64>(entry.compressedSize));
        entry.dataOffset = dataAt;
        m_entries.push_back(std::move(entry));
        at = next;
    }
    // The entries must fill the stated directory exactly, so leftover bytes before the end record
    // are refused.
    if (at != directoryEnd)
        return malformed(QStringLiteral("its %1 directory entries fill %2 of the %3 bytes its end record gives them")
                             .arg(count)
                             .arg(at - directoryStart)
                             .arg(directorySize));
    // A package whose entries share their data would inflate the same bytes many times over.
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i) {
        // Sorted by start, a span that begins before the previous one ends overlaps it, as [0,120)
        // and [100,300) do.
        if (spans[i].first < spans[i - 1].second)
            return malformed(QStringLiteral("two entries share the same bytes"));
    }
    // On success, m_start, m_end and m_entries describe the archive; after a failure, m_entries
    // may hold the entries read so far.
    return {};
}

} // namespace servers::word
