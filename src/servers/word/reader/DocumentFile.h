#pragma once

#include "servers/word/content/ReadResult.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace servers::word {

// What tells a file on disk apart from another file, or from itself after a change: the same
// identity means the same bytes, as far as the file system can say. The change time is kept
// besides the modification time because it moves on every write even when a program puts the
// modification time back afterwards.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const FileIdentity &) const = default;
};

// A document file opened for reading by the rules every reader follows: only regular files, none
// above limits::kMaxFileBytes, opened without blocking and checked again once open (the path may
// have been swapped for a pipe in between).
//
//     DocumentFile file;
//     if (ReadResult opened = file.open(path); !opened) return opened;
//     QByteArray bytes;
//     if (ReadResult read = file.readAll(bytes); !read) return read;
class DocumentFile final
{
public:
    DocumentFile() = default;
    ~DocumentFile();
    DocumentFile(const DocumentFile &) = delete;
    DocumentFile &operator=(const DocumentFile &) = delete;

    // Opens the file at path. NotFound, NotReadable, TooLarge or Ok.
    ReadResult open(const QString &path);

    // The file as it was when opened.
    const FileIdentity &identity() const { return m_identity; }

    // Reads the whole file into bytes, replacing what they held (their allocation is reused when it
    // is large enough). A file that shrank while being read gives what it still holds.
    ReadResult readAll(QByteArray &bytes);

    // The file as it is now, through the open descriptor; false when it cannot be asked.
    bool currentIdentity(FileIdentity &identity) const;

private:
    int m_fd = -1;
    FileIdentity m_identity;
};

} // namespace servers::word
