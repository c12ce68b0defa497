#include "servers/word/html/HtmlPictures.h"

#include "platform/FileNames.h"
#include "servers/word/content/ReadResult.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace servers::word {

namespace {

// A scheme such as "http:" or "file:" comes before any "/", "?" or "#".
bool hasScheme(const QString &reference)
{
    for (const QChar c : reference) {
        if (c == QLatin1Char(':'))
            return true;
        if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('\\'))
            return false;
    }
    return false;
}

std::optional<QByteArray> readRegularFile(const QString &path)
{
    const QByteArray name = platform::pathToBytes(path);
    // Opened without blocking, then checked: a FIFO or device named by a page is never read.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info;
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= limits::kMaxPictureBytes) {
        QByteArray data(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
        qsizetype got = 0;
        while (got < data.size()) {
            const ssize_t n = ::read(fd, data.data() + got, static_cast<size_t>(data.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        data.truncate(got);
        bytes = std::move(data);
    }
    ::close(fd);
    return bytes;
}

} // namespace

std::optional<QByteArray> decodeDataUrl(const QString &url)
{
    if (!url.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype comma = url.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    // Base64 gives three bytes for four characters, percent-encoding at most one per character.
    if ((url.size() - comma) / 4 * 3 > limits::kMaxPictureBytes * 4 / 3 + 4)
        return std::nullopt;
    const QString header = url.mid(5, comma - 5).toLower();
    const QByteArray data = url.mid(comma + 1).toLatin1();
    if (header.endsWith(QLatin1String(";base64")))
        return QByteArray::fromBase64(data);
    return QByteArray::fromPercentEncoding(data);
}

std::optional<QByteArray> readFileBesidePage(const QString &folder, const QString &reference)
{
    if (folder.isEmpty() || reference.isEmpty() || hasScheme(reference))
        return std::nullopt;
    // Pages saved on Windows may write their folders with backslashes.
    QString relative = reference;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const char end : { '#', '?' })
        if (const qsizetype at = relative.indexOf(QLatin1Char(end)); at >= 0)
            relative.truncate(at);
    if (relative.startsWith(QLatin1Char('/')))
        return std::nullopt;
    relative = QUrl::fromPercentEncoding(relative.toUtf8());
    // A NUL would end the name the system opens before the name checked here ends.
    if (relative.contains(QChar(0)))
        return std::nullopt;
    const QString base = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + relative);
    if (!path.startsWith(base + QLatin1Char('/')))
        return std::nullopt;
    // A link inside the folder may still point out of it.
    const QString realBase = QFileInfo(base).canonicalFilePath();
    const QString realPath = QFileInfo(path).canonicalFilePath();
    if (realBase.isEmpty() || !realPath.startsWith(realBase + QLatin1Char('/')))
        return std::nullopt;
    return readRegularFile(realPath);
}

} // namespace servers::word
