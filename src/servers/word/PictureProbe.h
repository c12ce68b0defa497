#pragma once

#include "platform/Content.h"

#include <QByteArray>

#include <optional>

namespace servers::word {

// A picture from its encoded bytes: the type is taken from the bytes (never from a file name) and
// the size from the image header, without decoding the pixels. Nothing for bytes that are no
// picture this program can show.
std::optional<platform::Picture> probePicture(QByteArray bytes);

} // namespace servers::word
