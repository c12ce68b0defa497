#pragma once

#include "platform/Content.h"
#include "servers/sheet/CellReference.h"

#include <QMimeData>

#include <memory>
#include <optional>

namespace servers::sheet {

class CellStore;
class Worksheet;

// Clipboard data for cells: the exact cell format (tabs, line breaks and any other character
// inside cells survive), tab-separated text with CRLF rows, and an HTML table. Each format is
// made only when asked for; a paste within the program takes the cells themselves.
std::unique_ptr<QMimeData> cellsMimeData(const std::shared_ptr<const CellStore> &cells);
std::unique_ptr<QMimeData> cellsMimeData(const platform::CellGrid &cells);

// Puts the cells of `area` on the system clipboard, clipped to the part of the sheet that holds
// cells (but never less than the area's top-left cell). The copy shares the sheet's text, so
// even a huge area costs only a row index. Throws AutomationError when there is no clipboard.
void copyAreaToClipboard(const Worksheet &sheet, const CellArea &area);

// The cells that `data` holds as a grid of text: exact cells, the text of exact document content
// (its pictures left out), an HTML table or paragraphs, or tab-separated text, in that order of
// preference. Nothing when it holds none of these.
std::optional<platform::CellGrid> cellsFromMimeData(const QMimeData *data);

// Writes `data` at the sheet's selection, taking the first usable format of: exact cells, exact
// document content (paragraphs, table rows, pictures), HTML, plain text, an image. Afterwards the
// selection is the first cell below what was pasted, in the same column, so pastes stack.
// Throws AutomationError when `data` holds nothing that can be pasted.
void pasteAtSelection(Worksheet &sheet, const QMimeData *data);

// As above, from the system clipboard.
void pasteClipboardAtSelection(Worksheet &sheet);

} // namespace servers::sheet
