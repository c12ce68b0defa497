#pragma once

#include "servers/word/content/ReadResult.h"

#include <QByteArray>

namespace servers::word {

// True when the file is a single-file web page: MIME headers whose Content-Type is multipart (or
// an HTML page) with MIME-Version among them.
bool looksLikeMht(const QByteArray &file);

// Reads a single-file web page (.mht, .mhtml): the HTML part (the one the multipart's start names,
// else the first text/html part) is read as a page, its pictures taken from the other parts by
// Content-Location (also relative to the page's own) or by cid: and Content-ID.
ReadResult readMht(const QByteArray &file, bool withPictures);

} // namespace servers::word
