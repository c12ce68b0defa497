#pragma once

#include <QCursor>
#include <QString>

#include <optional>

namespace app {

// Loads a Windows .cur (or .ico) file as a pointer. Qt reads the image but drops the hotspot, so
// the hotspot comes from the file's own directory entry (ICONDIR type 2, bytes 4-7 of the first
// entry). Returns nothing when the file is missing or not an image.
std::optional<QCursor> loadCursorFile(const QString &path);

} // namespace app
