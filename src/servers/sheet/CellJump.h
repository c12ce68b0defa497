#pragma once

#include "servers/sheet/CellReference.h"

#include <QString>
#include <QStringView>

namespace servers::sheet {

class Workbook;

// Where a reference typed into the reference box leads.
struct CellJump
{
    int sheet = -1; // 0-based sheet index; -1 when the reference cannot be followed
    CellArea area;
    QString problem; // why it cannot be followed, for the user
};

// Reads "C5000", "A1:C3", "Sheet2!A1" or "'My sheet'!B2" (a quote inside a quoted name doubled).
// Without a sheet name the reference stays on `currentSheet`; sheet names match without regard to case.
CellJump parseCellJump(QStringView typed, const Workbook &workbook, int currentSheet);

// The reference box's text for a selection on a sheet: "B12", or "A1:C3" for a rectangle.
QString referenceText(const CellArea &area);

} // namespace servers::sheet
