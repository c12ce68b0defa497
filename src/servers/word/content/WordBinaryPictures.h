#pragma once

#include "platform/Content.h"
#include "servers/word/content/CfbByteSpan.h"

#include <optional>

// Pictures inside binary documents (.doc Data streams, RTF \pict groups).
namespace servers::word::WordBinaryPictures {

// A picture for the content: the image header must give a size (read with QImageReader, which
// refuses huge images) and the bytes must stay under limits::kMaxPictureBytes.
std::optional<platform::Picture> pictureFromBytes(const QByteArray &data, const QString &mimeType);

// The first complete PNG or JPEG image lying in bytes, with where it ends; the walk over PNG
// chunks and JPEG segments never leaves bytes.
struct FoundImage
{
    QByteArray data;
    QString mimeType;
    qint64 end = 0;
};
std::optional<FoundImage> findImage(ByteSpan bytes);

} // namespace servers::word::WordBinaryPictures
