#pragma once

#include "servers/word/content/ReadResult.h"

#include <QByteArray>
#include <QString>

namespace servers::word {

// What to take from a document.
struct ReadOptions
{
    // Pictures cost reading and probing their parts; the text alone does not need them.
    bool pictures = true;
    // The document's path or name when it came from a file: a few formats without a signature are
    // recognised by their extension too.
    QString fileName {};
    // The document's folder: a web page's pictures are read from files there (readDocument sets it).
    QString folder {};
};

// The formats told apart by their first bytes and, for zip packages, by their parts.
enum class DocumentFormat {
    Ooxml, // a zip package with [Content_Types].xml: .docx .docm .dotx .dotm
    Odf, // a zip package with mimetype or content.xml: .odt .ott
    Zip, // any other zip archive
    Compound, // an OLE compound file: .doc .dot (and password-protected OOXML)
    Rtf, // "{\rtf"
    Html, // an HTML page: .htm .html, a word processor's web page
    Mht, // MIME headers of a single-file web page: .mht .mhtml
    Text, // anything else
};

// Reads the document at path, whatever its name says: only regular files, refused above
// limits::kMaxFileBytes before reading.
//
//     ReadResult read = servers::word::readDocument(path);
//     if (!read) throw automation::AutomationError(describeReadFailure(path, read));
//     QString text = documentText(read.content);
ReadResult readDocument(const QString &path, ReadOptions options = {});

// Reads a document already in memory (the whole file).
ReadResult readDocumentBytes(const QByteArray &file, ReadOptions options = {});

// The format the first bytes point to (zip packages are not opened: Zip for all of them).
DocumentFormat sniffFormat(const QByteArray &file);

// The sentence a user sees when a document cannot be read: what, which file (on one line), why.
QString describeReadFailure(const QString &path, const ReadResult &result);

// The path made printable on one line: control characters become escapes such as \n or \x1b.
QString printablePath(const QString &path);

} // namespace servers::word
