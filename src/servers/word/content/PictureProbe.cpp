/*
 * Recognises encoded pictures from their bytes. A PNG's chunk structure is checked first with a
 * table-driven CRC-32 and header rules, then a QImageReader over the bytes reads the format and
 * size from the header while QuietImageMessages mutes Qt's messages. On success the bytes are
 * moved into the picture with a MIME type made from Qt's format name.
 */
#include "servers/word/content/PictureProbe.h"

#include <QBuffer>
#include <QImageReader>

namespace servers::word {

namespace {

// Qt's image plugins report odd headers on stderr; a hostile document should not fill the log.
class QuietImageMessages final
{
public:
    // Installs the muting handler for this object's lifetime and keeps the previous one; the
    // static copy is what the handler reads, since a QtMessageHandler is a plain function with no
    // context.
    QuietImageMessages()
        : m_previous(qInstallMessageHandler(&QuietImageMessages::handle))
    {
        s_previous = m_previous;
    }
    ~QuietImageMessages() { qInstallMessageHandler(m_previous); }
    QuietImageMessages(const QuietImageMessages &) = delete;
    QuietImageMessages &operator=(const QuietImageMessages &) = delete;

private:
    // Every message but a fatal one is dropped; fatal ones still go to the previous handler.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtFatalMsg && s_previous)
            s_previous(type, context, message);
    }

    QtMessageHandler m_previous;
    static inline QtMessageHandler s_previous = nullptr;
};

// Qt format names to MIME types; any other name is used as the subtype, so "png" gives
// "image/png".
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

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype kPngSignatureBytes = 8;
constexpr quint32 kPngMaxSide = 1000000; // libpng's own default limit on width and height

// No bounds check: callers guarantee four bytes at offset.
quint32 bigEndian32(QByteArrayView bytes, qsizetype offset)
{
    const auto byte = [&](qsizetype i) { return static_cast<quint32>(static_cast<quint8>(bytes[offset + i])); };
    return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
}

// The CRC-32 that PNG chunks carry, using a 256-entry table built once on the first call.
quint32 crc32(QByteArrayView bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t {};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFU;
    for (const char ch : bytes)
        crc = table[(crc ^ static_cast<quint8>(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFU;
}

// Reads the 13-byte IHDR data, which the caller has length-checked: width, height, bit depth and
// colour type; the depth must suit the colour type, compression and filter method must be 0,
// interlace 0 or 1.
bool pngHeaderSound(QByteArrayView data)
{
    const quint32 width = bigEndian32(data, 0);
    const quint32 height = bigEndian32(data, 4);
    const int depth = static_cast<quint8>(data[8]);
    const int colour = static_cast<quint8>(data[9]);
    if (width == 0 || height == 0 || width > kPngMaxSide || height > kPngMaxSide)
        return false;
    const bool depthFits = [&] {
        switch (colour) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6: return depth == 8 || depth == 16;
        default: return false;
        }
    }();
    return depthFits && data[10] == 0 && data[11] == 0 && static_cast<quint8>(data[12]) <= 1;
}

bool isChunkLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

bool pngChunksIntact(QByteArrayView bytes)
{
    // Bytes that are not PNG pass untouched; the image reader judges them.
    if (!bytes.startsWith(QByteArrayView(kPngSignature, kPngSignatureBytes)))
        return true;
    qsizetype offset = kPngSignatureBytes;
    bool first = true;
    bool palette = false; // needed before the image data by colour type 3
    bool sawPalette = false;
    bool sawData = false;
    // Each chunk needs 12 bytes besides its data: length, type and CRC. The length is read
    // unsigned into qint64, so the check against the remaining bytes cannot overflow.
    while (bytes.size() - offset >= 12) {
        const qint64 length = bigEndian32(bytes, offset);
        if (length > bytes.size() - offset - 12)
            return false;
        const QByteArrayView type = bytes.sliced(offset + 4, 4);
        const QByteArrayView data = bytes.sliced(offset + 8, length);
        if (!std::all_of(type.begin(), type.end(), isChunkLetter))
            return false;
        // The CRC covers the type and data; with IHDR of length 13, the next chunk starts at 8 +
        // 12 + 13 = 33.
        if (crc32(bytes.sliced(offset + 4, 4 + length)) != bigEndian32(bytes, offset + 8 + length))
            return false;
        const bool critical = type[0] >= 'A' && type[0] <= 'Z';
        // IHDR must come first and appear nowhere else.
        if (first != (type == "IHDR"))
            return false;
        if (first && (length != 13 || !pngHeaderSound(data)))
            return false;
        if (type == "PLTE" && (length == 0 || length % 3 != 0 || length > 3 * 256))
            return false;
        // Uppercase-first (critical) chunks other than these four are refused; ancillary chunks
        // pass.
        if (critical && type != "IHDR" && type != "PLTE" && type != "IDAT" && type != "IEND")
            return false;
        // Colour type 3 is paletted, so its PLTE must come before any IDAT.
        if (first)
            palette = static_cast<quint8>(data[9]) == 3;
        sawPalette = sawPalette || type == "PLTE";
        if (type == "IDAT" && palette && !sawPalette)
            return false;
        sawData = sawData || type == "IDAT";
        // IEND ends the check, passing only if image data came before it; bytes after it are not
        // read.
        if (type == "IEND")
            return sawData;
        first = false;
        offset += 12 + length;
    }
    // Bytes that run out before IEND fail.
    return false;
}

std::optional<platform::Picture> probePicture(QByteArray bytes)
{
    if (bytes.isEmpty() || !pngChunksIntact(bytes))
        return std::nullopt;
    QuietImageMessages quiet;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The reader only looks at the header here: format() and size() need no pixel decoding.
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    if (format.isEmpty() || !size.isValid() || size.isEmpty())
        return std::nullopt;
    // The buffer points at bytes, so it is closed before the bytes move into the picture.
    buffer.close();
    platform::Picture picture;
    picture.data = std::move(bytes);
    picture.mimeType = mimeTypeOf(format);
    picture.width = size.width();
    picture.height = size.height();
    return picture;
}

} // namespace servers::word
