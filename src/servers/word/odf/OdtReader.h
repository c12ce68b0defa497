#pragma once

#include "servers/word/content/ReadResult.h"
#include "servers/word/package/ZipPackage.h"

#include <QByteArray>

namespace servers::word {

// Whether an opened zip package is an OpenDocument package (it has "mimetype" or "content.xml").
bool looksLikeOdf(const ZipPackage &package);

// Reads the main text of an OpenDocument text package (.odt, .ott): headings and paragraphs,
// lists, tables row by row, frames' text after the paragraph that anchors them, and, when
// withPictures, the pictures in the rows they stand in. Notes, annotations and the record of
// tracked changes are not main text.
ReadResult readOdt(ZipPackage &package, bool withPictures);

// Reads a flat OpenDocument text (.fodt), a single XML file whose root is office:document, as
// readOdt reads a package; its pictures come from their office:binary-data. The XML is parsed in
// place: file is changed.
ReadResult readFlatOdt(QByteArray &file, bool withPictures);

} // namespace servers::word
