#pragma once

#include "import/AccumulatedText.h"

#include <QString>

namespace SaveString {

// Writes the text to the file at path as UTF-8, replacing what it held. Throws
// automation::AutomationError naming the file and the reason when it cannot be written in full.
void WriteTextFile(const QString &text, const QString &path);
// The same for the texts of many documents, calling `service` between its chunks.
void WriteTextFile(
    const importing::AccumulatedText &text, const QString &path, const importing::AccumulatedText::Service &service);

} // namespace SaveString
