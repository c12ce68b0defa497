#pragma once

#include <QString>

namespace SaveString {

// Writes the text to the file at path as UTF-8, replacing what it held. Throws
// automation::AutomationError naming the file and the reason when it cannot be written in full.
void WriteTextFile(const QString &text, const QString &path);

} // namespace SaveString
