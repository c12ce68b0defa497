#pragma once

#include "platform/Content.h"

#include <QByteArray>

#include <optional>

namespace servers::word {

// A picture from its encoded bytes: the type is taken from the bytes (never from a file name) and
// the size from the image header, without decoding the pixels. Nothing for bytes that are no
// picture this program can show.
std::optional<platform::Picture> probePicture(QByteArray bytes);

// False for bytes that start like a PNG but whose chunks are broken (bad checksum, a chunk running
// past the end, no IEND, an impossible header). libpng reports such files on stderr by itself,
// outside Qt's message handler, so they are refused before an image reader sees them.
bool pngChunksIntact(QByteArrayView bytes);

} // namespace servers::word
