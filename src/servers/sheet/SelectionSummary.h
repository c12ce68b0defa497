#pragma once

#include "servers/sheet/CellReference.h"

#include <QList>
#include <QString>

namespace servers::sheet {

class Worksheet;

// What the status bar says about the selected cells, as spreadsheets show it.
struct SelectionSummary
{
    qint64 cells = 0; // cells selected, empty ones included
    qint64 count = 0; // cells that hold something
    qint64 numbers = 0; // cells that hold a number
    double sum = 0;

    // "Count: 4   Sum: 10   Average: 5"; the sum and average only when numbers were selected, and
    // nothing for a single cell.
    QString text() const;
};

// Sums up the areas of a sheet (only the part of each that can hold cells is read). Numbers are
// the cells a saved file keeps as numbers.
SelectionSummary summarize(const Worksheet &sheet, const QList<CellArea> &areas);

} // namespace servers::sheet
