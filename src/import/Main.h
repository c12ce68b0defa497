#pragma once

#include <QString>

namespace Main {

// Deletes the file; a missing file or any other failure is passed over without a word.
void DeleteFileQuietly(const QString &path);

} // namespace Main
