#pragma once

#include "servers/word/content/ReadResult.h"
#include "servers/word/package/ZipPackage.h"

#include <QByteArray>

namespace servers::word {

// Whether an opened zip package is a WordprocessingML document (it has "[Content_Types].xml").
bool looksLikeOoxml(const ZipPackage &package);

// Reads the main text of a WordprocessingML package (.docx, .docm, .dotx, .dotm): paragraphs,
// tables row by row, text boxes after the paragraph that anchors them, field results, inserted
// revisions (deleted ones left out), and, when withPictures, the pictures in the rows they stand
// in. Headers, footers, notes and comments are not main text.
ReadResult readOoxml(ZipPackage &package, bool withPictures);

// Reads a WordprocessingML 2003 document, a single XML file whose root is w:wordDocument, as
// readOoxml reads a package's main part; its pictures come from its w:binData elements. The XML is
// parsed in place: file is changed.
ReadResult readWordXml2003(QByteArray &file, bool withPictures);

} // namespace servers::word
