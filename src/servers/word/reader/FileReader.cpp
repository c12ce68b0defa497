/*
 * Chooses a reader for a document by its first bytes and hands the bytes to it, or says why it
 * cannot be read. readDocument opens and reads the file through DocumentFile, sets the file name
 * and, if unset, the folder, then calls readDocumentBytes. That routes by sniffFormat to the zip,
 * compound, RTF, HTML and MHT readers; anything else passes through legacy formats, single-file
 * XML documents, known non-document signatures and a binary check before being read as plain text.
 * describeReadFailure turns a failed result into one sentence naming the path as printablePath
 * shows it.
 */
#include "servers/word/reader/FileReader.h"

#include "servers/word/cfb/CfbFile.h"
#include "servers/word/crypto/EncryptedPackage.h"
#include "servers/word/doc/WordBinaryReader.h"
#include "servers/word/html/HtmlPictures.h"
#include "servers/word/html/HtmlReader.h"
#include "servers/word/html/MhtReader.h"
#include "servers/word/legacy/LegacyReader.h"
#include "servers/word/odf/OdtReader.h"
#include "servers/word/ooxml/OoxmlReader.h"
#include "servers/word/package/ZipPackage.h"
#include "servers/word/reader/DocumentFile.h"
#include "servers/word/reader/FileKinds.h"
#include "servers/word/reader/SingleXmlDocument.h"
#include "servers/word/rtf/RtfReader.h"
#include "servers/word/text/TextFileReader.h"

#include <QFileInfo>

#include <cstring>

namespace servers::word {

namespace {

ReadResult readZip(const QByteArray &file, const ReadOptions &options)
{
    ZipPackage package(file);
    if (ReadResult opened = package.open(); !opened)
        return opened;
    // A zip is told apart only after opening: OOXML is tried before ODF, and an archive that is
    // neither is refused as a plain zip.
    if (looksLikeOoxml(package))
        return readOoxml(package, options.pictures);
    if (looksLikeOdf(package))
        return readOdt(package, options.pictures);
    return ReadResult::failure(ReadStatus::Unsupported, QStringLiteral("it is a zip archive, not a document"));
}

// A compound file holds a Word document, or an encrypted OOXML package: decrypted with the
// read-only password where that opens it, and read as the package it holds.
ReadResult readCompound(const QByteArray &file, const ReadOptions &options)
{
    CfbError error;
    const auto compound = CfbFile::open(file, error);
    const QString infoName = QStringLiteral("EncryptionInfo");
    const QString packageName = QStringLiteral("EncryptedPackage");
    // A compound file with neither a WordDocument nor an EncryptionInfo stream may be a legacy
    // format, recognised by its content or name; this is tried before other office programs are
    // named.
    if (compound && !compound->hasStream(QStringLiteral("WordDocument")) && !compound->hasStream(infoName))
        if (const LegacyFormat legacy = sniffLegacyFormat(file, options.fileName); legacy != LegacyFormat::None)
            return readLegacyDocument(file, legacy, options.pictures);
    // Another program's file is refused with that program's name, so it never reaches the Word
    // reader.
    if (const auto other = compound ? nameCompoundFile(*compound) : std::nullopt)
        return ReadResult::failure(ReadStatus::Unsupported, *other);
    // Anything without both encryption streams, including bytes that did not open as a compound
    // file, goes to the binary Word reader, which reports its own errors.
    if (!compound || !compound->hasStream(infoName) || !compound->hasStream(packageName))
        return readWordBinary(file);
    const auto info = compound->readStream(infoName, error);
    // The package stream is read only when the info stream was, so error holds whichever read
    // failed.
    const auto encrypted = info ? compound->readStream(packageName, error) : std::nullopt;
    if (!encrypted)
        return ReadResult::failure(error.status, error.detail);
    QByteArray package;
    if (ReadResult decrypted = decryptPackage(*info, *encrypted, package); !decrypted)
        return decrypted;
    // Only bytes that sniff as a zip are passed on to be opened as a package.
    if (sniffFormat(package) != DocumentFormat::Zip)
        return ReadResult::failure(ReadStatus::Damaged, QStringLiteral("its decrypted package is not a zip archive"));
    return readZip(package, options);
}

bool hasPrefix(const QByteArray &file, const char *prefix, qsizetype size)
{
    // Files shorter than the prefix never match.
    return file.size() >= size && std::memcmp(file.constData(), prefix, static_cast<size_t>(size)) == 0;
}

} // namespace

DocumentFormat sniffFormat(const QByteArray &file)
{
    // Binary signatures are checked before the text-based HTML and MHT tests; Text is the
    // fallback, and Ooxml or Odf are never returned here.
    if (hasPrefix(file, "PK\x03\x04", 4) || hasPrefix(file, "PK\x05\x06", 4))
        return DocumentFormat::Zip;
    if (hasPrefix(file, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return DocumentFormat::Compound;
    if (hasPrefix(file, "{\\rtf", 5))
        return DocumentFormat::Rtf;
    if (looksLikeHtml(file))
        return DocumentFormat::Html;
    if (looksLikeMht(file))
        return DocumentFormat::Mht;
    return DocumentFormat::Text;
}

ReadResult readDocumentBytes(const QByteArray &file, ReadOptions options)
{
    switch (sniffFormat(file)) {
    case DocumentFormat::Zip:
    case DocumentFormat::Ooxml:
    // sniffFormat gives neither Ooxml nor Odf, but all three go to readZip, which decides by the
    // package's parts.
    case DocumentFormat::Odf: return readZip(file, options);
    case DocumentFormat::Compound: return readCompound(file, options);
    case DocumentFormat::Rtf: return readRtf(file);
    case DocumentFormat::Html:
        return readHtml(
            file, options.pictures, [&options](const QString &src) { return readFileBesidePage(options.folder, src); });
    case DocumentFormat::Mht: return readMht(file, options.pictures);
    case DocumentFormat::Text: break;
    }
    // Only bytes sniffed as Text get here. Readable formats come first, then signatures that name
    // what the file is, then the binary check, so only bytes passing all of them are read as text.
    if (const LegacyFormat legacy = sniffLegacyFormat(file, options.fileName); legacy != LegacyFormat::None)
        return readLegacyDocument(file, legacy, options.pictures);
    if (std::optional<ReadResult> xml = readSingleXmlDocument(file, options.pictures))
        return std::move(*xml);
    // Common formats that are not documents, named so the user knows what the file is.
    if (hasPrefix(file, "%PDF-", 5))
        return ReadResult::failure(ReadStatus::Unsupported, QStringLiteral("it is a PDF file"));
    if (std::optional<QString> other = nameNonDocument(file))
        return ReadResult::failure(ReadStatus::Unsupported, std::move(*other));
    if (looksBinary(file))
        return ReadResult::failure(ReadStatus::Unsupported,
            QStringLiteral("it holds binary data, not text or a document format this program reads"));
    return readTextFile(file);
}

ReadResult readDocument(const QString &path, ReadOptions options)
{
    DocumentFile document;
    if (ReadResult opened = document.open(path); !opened)
        return opened;
    QByteArray file;
    if (ReadResult read = document.readAll(file); !read)
        return read;
    // fileName always becomes the path, so legacy detection can use its extension; folder is set
    // only when empty.
    options.fileName = path;
    if (options.folder.isEmpty())
        options.folder = QFileInfo(path).absolutePath();
    return readDocumentBytes(file, options);
}

QString printablePath(const QString &path)
{
    QString out;
    out.reserve(path.size());
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        default:
            // Other C0 controls, DEL, C1 controls and the Unicode line and paragraph separators
            // become \x escapes of at least two hex digits: escape gives \x1b, U+2028 gives
            // \x2028.
            if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029)
                out += QStringLiteral("\\x%1").arg(static_cast<int>(u), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString describeReadFailure(const QString &path, const ReadResult &result)
{
    QString reason;
    switch (result.status) {
    case ReadStatus::Ok: reason = QStringLiteral("no error"); break;
    case ReadStatus::NotFound:
    // Their details already say the whole reason, e.g. "there is no file at this path"; the other
    // statuses get a leading phrase.
    case ReadStatus::NotReadable: reason = result.detail; break;
    case ReadStatus::TooLarge: reason = QStringLiteral("it is too large: ") + result.detail; break;
    case ReadStatus::Encrypted:
        reason = QStringLiteral("it is password-protected (%1); save a copy without the password and try again")
                     .arg(result.detail);
        break;
    case ReadStatus::Damaged: reason = QStringLiteral("it is damaged: ") + result.detail; break;
    case ReadStatus::Unsupported:
        reason = QStringLiteral("it is not a document this program reads: ") + result.detail;
        break;
    case ReadStatus::LimitExceeded: reason = QStringLiteral("it goes beyond a safety limit: ") + result.detail; break;
    }
    // A missing /tmp/a.doc gives: Cannot open the document "/tmp/a.doc": there is no file at this
    // path.
    return QStringLiteral("Cannot open the document \"%1\": %2.").arg(printablePath(path), reason);
}

} // namespace servers::word
