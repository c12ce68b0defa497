#pragma once

#include "platform/Content.h"

#include <QStringView>

namespace servers::sheet {

// HTML longer than this (in UTF-16 code units) is not parsed; the paste falls back to plain text.
inline constexpr qsizetype kMaxPastedHtmlLength = qsizetype(64) * 1024 * 1024;

// The cells that a simple reading of pasted HTML gives: every row of the outermost tables
// becomes a row (one cell per td/th), and every paragraph, list item or line outside a table a
// row of one cell. Whitespace is collapsed as a browser shows it, a <br> inside a cell is a line
// break in the cell, the usual entities are decoded, scripts, styles and comments are skipped.
// Runs in one pass; malformed markup gives whatever text it holds, never an error.
platform::CellGrid cellsFromHtml(QStringView html);

} // namespace servers::sheet
