#pragma once

#include "servers/word/content/ReadResult.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace servers::word {

// The bytes of a picture a page names in an <img> src (as written there), or nothing.
using PictureLoader = std::function<std::optional<QByteArray>(const QString &source)>;

// True when the file is an HTML page: past a byte order mark, white space, comments and an XML
// declaration, it begins with an html document type or an html, head, body, meta or title tag.
bool looksLikeHtml(const QByteArray &file);

// Reads an HTML page (also a word processor's web page) as rows: block elements are paragraphs, a
// <br> ends a row, tables give a row per table row with nested tables flattened into their cell,
// list items start with their number, scripts, styles, comments and hidden elements give nothing.
// Pictures come from data: URLs and through load, never from the network. outerCharset is the
// charset a container declared for the page (used when the page declares none).
//
//     ReadResult read = readHtml(bytes, true, [&](const QString &src) { return readFileBesidePage(folder, src); });
ReadResult readHtml(
    const QByteArray &file, bool withPictures, const PictureLoader &load = {}, const QByteArray &outerCharset = {});

} // namespace servers::word
