#pragma once

#include "servers/word/content/ReadResult.h"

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

} // namespace servers::word
