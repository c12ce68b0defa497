/*
 * Adds a leading source column to worksheets. append copies the rows and pictures of one sheet
 * below what another already takes, shifts them one column right, and leaves the selection after
 * them. prefix rebuilds a sheet by appending it to an empty sheet of the same name.
 */
#include "cli/SourceColumn.h"

#include "servers/sheet/Worksheet.h"

#include <QFileInfo>

#include <algorithm>

namespace cli::SourceColumn {

namespace {

// The rows a document's paste took: its cells, and the pictures that hang below them, which move
// the selection below themselves.
int rowsTaken(const servers::sheet::Worksheet &sheet)
{
    // The selection counts too, so room a paste reserved below its cells is kept; for example, 3
    // rows with the selection at row 5 take 5.
    int rows = std::max(sheet.rowCount(), sheet.selectedRow());
    for (const servers::sheet::AnchoredPicture &placed : sheet.pictures())
        rows = std::max(rows, placed.row + 1);
    return rows;
}

} // namespace

QString valueFor(const QString &document, const QString &kind)
{
    return kind == QLatin1String("path") ? document : QFileInfo(document).fileName();
}

void prefix(servers::sheet::Worksheet &sheet, const QString &source)
{
    servers::sheet::Worksheet moved(sheet.name());
    append(moved, sheet, source);
    // Restores the original selection, which append moved below the copied content.
    moved.select(sheet.selectedRow(), sheet.selectedColumn());
    sheet = std::move(moved);
}

void append(servers::sheet::Worksheet &into, const servers::sheet::Worksheet &from, const QString &source)
{
    const int offset = rowsTaken(into);
    const int rows = from.rowCount();
    for (int r = 0; r < rows; ++r) {
        QStringList cells = from.row(r);
        cells.prepend(source);
        into.setRow(offset + r, cells);
    }
    for (const servers::sheet::AnchoredPicture &placed : from.pictures()) {
        servers::sheet::AnchoredPicture shifted = placed;
        shifted.row += offset;
        // Pictures move one column right with their cells, since every row gains the source
        // column.
        shifted.column += 1;
        into.addPicture(std::move(shifted));
    }
    // The next append starts here; for example, offset 4 and a source taking 3 rows puts the
    // selection at row 7, column 0.
    into.select(offset + rowsTaken(from), 0);
}

} // namespace cli::SourceColumn
