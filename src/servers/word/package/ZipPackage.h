#pragma once

#include "servers/word/content/ReadResult.h"
#include "servers/word/package/ZipDirectory.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>

struct zip;

namespace servers::word {

// A zip package (an OOXML or ODF document) read from memory with every size and consistency check
// a document from an unknown source needs: the directory and local headers (ZipDirectory), entry
// count, case-insensitive duplicate names, declared sizes, bytes counted while inflating, expansion
// ratio, checksum, and a total for the package. Parts go by the names stored in the archive.
//
//     ZipPackage package(fileBytes);
//     if (ReadResult opened = package.open(); !opened) return opened;
//     QByteArray xml;
//     if (ReadResult part = package.read("word/document.xml", xml); !part) return part;
class ZipPackage final
{
public:
    // The bytes must outlive the package; nothing is copied.
    explicit ZipPackage(const QByteArray &bytes);
    ~ZipPackage();
    ZipPackage(const ZipPackage &) = delete;
    ZipPackage &operator=(const ZipPackage &) = delete;

    // Opens the archive and checks its directory. Damaged, LimitExceeded or Ok.
    ReadResult open();

    // Whether a part of that name exists (compared without regard to letter case).
    bool contains(std::string_view name) const;

    // Reads one part into out (replacing it, reusing its allocation). A part above maxBytes fails with LimitExceeded;
    // a checksum error or a part longer or shorter than declared fails with Damaged.
    ReadResult read(std::string_view name, QByteArray &out, qint64 maxBytes = limits::kMaxPartBytes);

    // Bytes inflated so far from all parts.
    qint64 bytesRead() const { return m_total; }

private:
    // Stored and deflated entries, straight from the bytes our directory checked.
    ReadResult unpack(const ZipDirectoryEntry &entry, std::string_view name, QByteArray &out) const;
    // Any other entry (encrypted, other methods): libzip, counting what arrives.
    ReadResult readThroughLibzip(size_t index, std::string_view name, QByteArray &out, qint64 compressed);

    const QByteArray &m_bytes;
    ZipDirectory m_directory;
    zip *m_archive = nullptr;
    std::unordered_map<std::string, size_t> m_index; // lower-case stored name -> entry index
    qint64 m_total = 0;
};

// The name as given, lower-cased in ASCII (part names are compared this way).
std::string lowerAscii(std::string_view name);

} // namespace servers::word
