/*
 * Opens a document file by path under fixed checks and reads it whole. open first asks stat about
 * the path to give a precise reason for a failure (missing, dangling link, folder, device, too
 * large). It then opens a descriptor without blocking and repeats the checks through fstat on what
 * was actually opened, recording that file's identity. readAll reads up to the size in that
 * identity, so open must succeed first; currentIdentity asks the same descriptor again, so a
 * caller can compare the result with identity() to see whether the file changed.
 */
#include "servers/word/reader/DocumentFile.h"

#include "platform/FileNames.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace servers::word {

namespace {

// Bytes as mebibytes with one decimal, e.g. 1,572,864 bytes give "1.5 MiB".
QString sizeText(qint64 bytes)
{
    return QStringLiteral("%1 MiB").arg(static_cast<double>(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

// Missing paths, non-folder path parts and over-long names become NotFound; permission and
// link-loop errors, and any other errno, become NotReadable, the last with the system's own
// message.
ReadResult statusFromErrno(int error)
{
    switch (error) {
    case ENOENT: return ReadResult::failure(ReadStatus::NotFound, QStringLiteral("there is no file at this path"));
    case ENOTDIR:
        return ReadResult::failure(ReadStatus::NotFound, QStringLiteral("a part of the path is not a folder"));
    case ELOOP:
        return ReadResult::failure(
            ReadStatus::NotReadable, QStringLiteral("the path runs into a loop of symbolic links"));
    case EACCES:
    case EPERM: return ReadResult::failure(ReadStatus::NotReadable, QStringLiteral("permission to read it is denied"));
    case ENAMETOOLONG: return ReadResult::failure(ReadStatus::NotFound, QStringLiteral("the path is too long"));
    default: return ReadResult::failure(ReadStatus::NotReadable, QString::fromLocal8Bit(std::strerror(error)));
    }
}

// A folder is refused before other non-regular files so its message can say so; the size limit is
// checked only for regular files. The empty result means it passed.
ReadResult checkRegularFile(const struct stat &info)
{
    if (S_ISDIR(info.st_mode))
        return ReadResult::failure(ReadStatus::NotReadable, QStringLiteral("it is a folder, not a file"));
    if (!S_ISREG(info.st_mode))
        return ReadResult::failure(
            ReadStatus::NotReadable, QStringLiteral("it is a device, pipe or socket, not a regular file"));
    if (info.st_size > limits::kMaxFileBytes)
        return ReadResult::failure(ReadStatus::TooLarge,
            QStringLiteral("the file has %1; documents above %2 are not read")
                .arg(sizeText(info.st_size), sizeText(limits::kMaxFileBytes)));
    return {};
}

// For example, 2 s and 500 ns give 2,000,000,500; a qint64 holds this for about 292 years either
// side of the epoch.
qint64 nanoseconds(const timespec &time)
{
    return static_cast<qint64>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileIdentity identityOf(const struct stat &info)
{
    return FileIdentity { info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim),
        nanoseconds(info.st_ctim) };
}

} // namespace

DocumentFile::~DocumentFile()
{
    // -1 marks that open never got a descriptor, including when ::open itself failed.
    if (m_fd >= 0)
        ::close(m_fd);
}

ReadResult DocumentFile::open(const QString &path)
{
    if (path.isEmpty())
        return ReadResult::failure(ReadStatus::NotFound, QStringLiteral("no path was given"));
    // A name listed from the disk may carry bytes that are not UTF-8; they are opened as they were.
    const QByteArray name = platform::pathToBytes(path);
    // A NUL would end the C string early, so a shorter, different path would be opened.
    if (name.contains('\0'))
        return ReadResult::failure(ReadStatus::NotFound, QStringLiteral("the path contains a NUL character"));

    struct stat info;
    if (::stat(name.constData(), &info) != 0) {
        const int error = errno;
        struct stat link;
        // stat follows symbolic links, so ENOENT also covers a link whose target is gone; lstat on
        // the link itself tells that case apart.
        if (error == ENOENT && ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            return ReadResult::failure(
                ReadStatus::NotFound, QStringLiteral("it is a symbolic link to a file that does not exist"));
        return statusFromErrno(error);
    }
    if (ReadResult regular = checkRegularFile(info); !regular)
        return regular;

    // O_NONBLOCK keeps open from hanging if the path became a FIFO after the stat, O_NOCTTY keeps
    // a terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of
    // child processes.
    m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (m_fd < 0)
        return statusFromErrno(errno);
    if (::fstat(m_fd, &info) != 0)
        return statusFromErrno(errno);
    // The path may name another file now than at the stat, so the checks run again on the open
    // descriptor.
    if (ReadResult regular = checkRegularFile(info); !regular)
        return regular;
    // The identity comes from the descriptor's fstat, so it describes the file actually open.
    m_identity = identityOf(info);
    return {};
}

ReadResult DocumentFile::readAll(QByteArray &bytes)
{
    // Sized from the size at open: a file that grew since is read only up to that size.
    bytes.resize(static_cast<qsizetype>(m_identity.size));
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(m_fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            // No partial content is handed back on an error.
            bytes.clear();
            if (error == EISDIR)
                return ReadResult::failure(ReadStatus::NotReadable, QStringLiteral("it is a folder, not a file"));
            return ReadResult::failure(ReadStatus::NotReadable,
                QStringLiteral("reading it failed (%1)").arg(QString::fromLocal8Bit(std::strerror(error))));
        }
        if (n == 0)
            break; // the file shrank while being read: take what is there
        got += n;
    }
    // A file of 1000 bytes at open that shrank to 600 gives 600 bytes.
    bytes.resize(got);
    return {};
}

bool DocumentFile::currentIdentity(FileIdentity &identity) const
{
    struct stat info;
    // identity is left untouched when false is returned.
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
        return false;
    identity = identityOf(info);
    return true;
}

} // namespace servers::word
