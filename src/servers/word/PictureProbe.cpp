/*
 * Decides whether a byte string is a picture Qt can read, asking QImageReader over an in-memory
 * buffer for the format and size from the header alone. A scoped guard mutes Qt's messages for the
 * whole probe, and the format name Qt reports becomes the MIME type stored with the bytes, width
 * and height in the returned Picture.
 */
#include "servers/word/PictureProbe.h"

#include <QBuffer>
#include <QImageReader>

namespace servers::word {

namespace {

// Qt's image plugins report odd headers on stderr; a hostile document should not fill the log.
class QuietImageMessages final
{
public:
    // The previous handler is kept twice: in the member so the destructor can restore it, and in
    // the static because handle() is a plain function with no object to read from.
    QuietImageMessages()
        : m_previous(qInstallMessageHandler(&QuietImageMessages::handle))
    {
        s_previous = m_previous;
    }
    ~QuietImageMessages() { qInstallMessageHandler(m_previous); }
    QuietImageMessages(const QuietImageMessages &) = delete;
    QuietImageMessages &operator=(const QuietImageMessages &) = delete;

private:
    // Drops every message except a fatal one, which is passed to the handler that was installed
    // before.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtFatalMsg && s_previous)
            s_previous(type, context, message);
    }

    QtMessageHandler m_previous;
    static inline QtMessageHandler s_previous = nullptr;
};

// Maps the few format names whose MIME subtype differs; any other is appended as is, so "png"
// gives "image/png" and "jpg" gives "image/jpeg".
QString mimeTypeOf(const QByteArray &format)
{
    if (format == "jpg" || format == "jpeg")
        return QStringLiteral("image/jpeg");
    if (format == "tif" || format == "tiff")
        return QStringLiteral("image/tiff");
    if (format == "svg")
        return QStringLiteral("image/svg+xml");
    if (format == "ico")
        return QStringLiteral("image/x-icon");
    return QStringLiteral("image/") + QString::fromLatin1(format);
}

} // namespace

std::optional<platform::Picture> probePicture(QByteArray bytes)
{
    // Returns before the message handler is swapped or a reader is built.
    if (bytes.isEmpty())
        return std::nullopt;
    QuietImageMessages quiet;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    // An empty size (zero width or height) is refused as well as an unreadable one.
    if (format.isEmpty() || !size.isValid() || size.isEmpty())
        return std::nullopt;
    // The buffer points at bytes, so it is closed before bytes is moved into the picture.
    buffer.close();
    platform::Picture picture;
    picture.data = std::move(bytes);
    picture.mimeType = mimeTypeOf(format);
    picture.width = size.width();
    picture.height = size.height();
    return picture;
}

} // namespace servers::word
