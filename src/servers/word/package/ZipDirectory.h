#pragma once

#include "servers/word/content/ReadResult.h"

#include <QByteArray>

#include <string>
#include <vector>

namespace servers::word {

// One entry of a zip archive's central directory, checked against its local header.
struct ZipDirectoryEntry
{
    std::string name; // the name as stored, byte for byte
    std::string unicodeName; // the name an Info-ZIP Unicode-path field (0x7075) gives instead, if any
    quint16 flags = 0;
    quint16 method = 0;
    quint32 crc = 0;
    quint64 compressedSize = 0;
    quint64 size = 0;
    qint64 dataOffset = 0; // where its stored bytes begin in the file (checked to lie before the directory)
};

// The central directory of a zip archive in memory, read by our own rules rather than libzip's:
// the end record found last in the file counts, the directory must end exactly where that record
// (or its zip64 record) stands, and every entry's local header must agree with the directory in
// name, method, sizes and checksum. Time stamps may differ: writers disagree about them, and they
// say nothing about the content. No two entries, nor an entry and the directory, share bytes.
//
//     ZipDirectory directory;
//     if (ReadResult read = directory.read(bytes); !read) return read;
//     QByteArrayView archive = QByteArrayView(bytes).sliced(directory.archiveStart(), ...);
class ZipDirectory final
{
public:
    // Reads and checks the directory of bytes. Damaged, LimitExceeded (too many entries) or Ok.
    ReadResult read(const QByteArray &bytes);

    // Where the archive the end record describes starts: 0, or past whatever stands before it
    // (another archive the file was appended to, a self-extracting program). Archive tools read
    // this last archive, so we do too; the bytes before it are never read.
    qint64 archiveStart() const { return m_start; }

    // Where the archive ends: after its end record and comment. Bytes after it are ignored.
    qint64 archiveEnd() const { return m_end; }

    // The entries in directory order.
    const std::vector<ZipDirectoryEntry> &entries() const { return m_entries; }

private:
    qint64 m_start = 0;
    qint64 m_end = 0;
    std::vector<ZipDirectoryEntry> m_entries;
};

} // namespace servers::word
