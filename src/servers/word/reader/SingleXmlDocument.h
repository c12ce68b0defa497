#pragma once

#include "servers/word/content/ReadResult.h"

#include <QByteArray>

#include <optional>

namespace servers::word {

// Reads a document that is one XML file: WordprocessingML 2003 (root w:wordDocument) or flat
// OpenDocument text (root office:document), with the walks of their packaged forms. Nothing when
// file is no such document (other XML, or not XML at all).
std::optional<ReadResult> readSingleXmlDocument(const QByteArray &file, bool withPictures);

} // namespace servers::word
