#pragma once

#include "servers/word/content/ReadResult.h"
#include "servers/word/package/ZipPackage.h"

#include <QByteArray>

#include <pugixml.hpp>

#include <string_view>

namespace servers::word {

// What the document readers keep while parsing: no attribute-value normalisation, no declarations;
// the DOCTYPE is parsed only so that it can be refused.
inline constexpr unsigned kXmlParseOptions
    = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_doctype;

// Parses one package part in place (the document keeps pointers into bytes, so bytes must outlive
// it and stay untouched). Fails with Damaged on malformed XML (with the byte offset) and with
// Unsupported on a DOCTYPE, which OOXML and ODF packages never carry.
ReadResult parseXmlPart(
    QByteArray &bytes, pugi::xml_document &document, std::string_view partName, unsigned options = kXmlParseOptions);

// One part of a package and the XML parsed from it; the document points into bytes. The bytes
// come from buffers this thread used for earlier parts and go back to them afterwards, so that
// reading document after document does not allocate and free the same large buffers each time.
struct XmlPart
{
    XmlPart();
    ~XmlPart();
    XmlPart(const XmlPart &) = delete;
    XmlPart &operator=(const XmlPart &) = delete;

    QByteArray bytes;
    pugi::xml_document document;

    pugi::xml_node root() const { return document.document_element(); }
};

// Reads the part from the package (within limits::kMaxPartBytes) and parses it as parseXmlPart does.
ReadResult readXmlPart(
    ZipPackage &package, std::string_view partName, XmlPart &part, unsigned options = kXmlParseOptions);

// Decodes the base64 text of a picture that a single-file document carries inline; TooLarge when
// it would pass limits::kMaxPictureBytes.
ReadResult decodeInlinePicture(std::string_view base64, QByteArray &bytes);

} // namespace servers::word
