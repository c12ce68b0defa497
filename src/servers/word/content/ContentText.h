#pragma once

#include "platform/Content.h"

#include <QString>

namespace servers::word {

// The text of a document's whole range, the same whatever the format it came from: every row of
// the content gives its cells joined by "\t", then "\r". So a paragraph is its text and "\r", a
// table row is its cells separated by tabs and ended by "\r", and a manual line break (which
// ends a row) ends a line as a paragraph does.
//
//     QString text = documentText(read.content); // "Alpha\rA1\tB1\r"
QString documentText(const platform::Content &content);

// The content as an HTML fragment for the clipboard: paragraphs as <p>, consecutive rows of one
// table as one <table>, pictures as <img> with data: addresses.
QString documentHtml(const platform::Content &content);

} // namespace servers::word
