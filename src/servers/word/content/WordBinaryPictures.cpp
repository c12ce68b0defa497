#include "servers/word/content/WordBinaryPictures.h"

#include "servers/word/content/PictureProbe.h"
#include "servers/word/content/ReadResult.h"

#include <QBuffer>
#include <QImageReader>

namespace servers::word::WordBinaryPictures {

namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qint64 kPngSignatureBytes = 8;
constexpr int kMaxJpegCandidates = 64;

quint32 bigEndian32(ByteSpan bytes, qint64 offset)
{
    return (static_cast<quint32>(bytes.u8(offset)) << 24) | (static_cast<quint32>(bytes.u8(offset + 1)) << 16)
        | (static_cast<quint32>(bytes.u8(offset + 2)) << 8) | bytes.u8(offset + 3);
}

// The end of a PNG starting at start: chunks (length, type, data, CRC) up to IEND.
qint64 pngEnd(ByteSpan bytes, qint64 start)
{
    qint64 offset = start + kPngSignatureBytes;
    while (bytes.contains(offset, 12)) {
        const qint64 length = bigEndian32(bytes, offset);
        const bool last = bytes.view().sliced(offset + 4, 4) == QByteArrayView("IEND");
        const qint64 next = offset + 12 + length;
        if (!bytes.contains(offset, 12 + length))
            return -1;
        if (last)
            return next;
        offset = next;
    }
    return -1;
}

// The end of a JPEG starting at start (FF D8): marker segments, then entropy-coded data after
// each start of scan, up to the end-of-image marker.
qint64 jpegEnd(ByteSpan bytes, qint64 start)
{
    qint64 offset = start + 2;
    while (bytes.contains(offset, 2)) {
        if (bytes.u8(offset) != 0xFF)
            return -1;
        const quint8 marker = bytes.u8(offset + 1);
        if (marker == 0xFF) { // fill byte
            ++offset;
            continue;
        }
        if (marker == 0xD9)
            return offset + 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            offset += 2;
            continue;
        }
        const qint64 length = (bytes.u8(offset + 2) << 8) | bytes.u8(offset + 3);
        if (length < 2 || !bytes.contains(offset + 2, length))
            return -1;
        offset += 2 + length;
        if (marker != 0xDA)
            continue;
        // Entropy-coded data: FF 00 and restart markers belong to it; any other marker ends it.
        while (bytes.contains(offset, 2)) {
            if (bytes.u8(offset) == 0xFF) {
                const quint8 next = bytes.u8(offset + 1);
                if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7) && next != 0xFF)
                    break;
            }
            ++offset;
        }
    }
    return -1;
}

} // namespace

std::optional<platform::Picture> pictureFromBytes(const QByteArray &data, const QString &mimeType)
{
    if (data.isEmpty() || data.size() > limits::kMaxPictureBytes || !pngChunksIntact(data))
        return std::nullopt;
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size(); // the header only; nothing is decoded
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return platform::Picture { data, mimeType, size.width(), size.height() };
}

std::optional<FoundImage> findImage(ByteSpan bytes)
{
    const QByteArrayView view = bytes.view();
    const qint64 png = view.indexOf(QByteArrayView(kPngSignature, kPngSignatureBytes));
    qint64 jpeg = -1;
    // Candidates are bounded so that hostile bytes full of FF D8 FF cannot make this quadratic.
    int candidates = 0;
    for (qint64 from = 0; from < view.size() && candidates < kMaxJpegCandidates; ++candidates) {
        jpeg = view.indexOf(QByteArrayView("\xFF\xD8\xFF"), from);
        if (jpeg < 0 || jpegEnd(bytes, jpeg) > 0)
            break;
        from = jpeg + 1;
        jpeg = -1;
    }
    const bool takePng = png >= 0 && (jpeg < 0 || png < jpeg);
    const qint64 start = takePng ? png : jpeg;
    if (start < 0)
        return std::nullopt;
    const qint64 end = takePng ? pngEnd(bytes, start) : jpegEnd(bytes, start);
    if (end < 0)
        return std::nullopt;
    return FoundImage { view.sliced(start, end - start).toByteArray(),
        takePng ? QStringLiteral("image/png") : QStringLiteral("image/jpeg"), end };
}

} // namespace servers::word::WordBinaryPictures
