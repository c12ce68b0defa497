#pragma once

#include "automation/AutomationError.h"
#include "automation/ClassRegistry.h"
#include "servers/sheet/SheetServer.h"

#include <QStringList>

// Small helpers shared by the spreadsheet server tests: they go through the automation layer
// only, as the import run does.
namespace sheettest {

using automation::ObjectPtr;
using automation::Variant;

inline ObjectPtr startExcel(automation::ClassRegistry &registry)
{
    return registry.createObject(QStringLiteral("Excel.Application"));
}

inline ObjectPtr activeSheet(const ObjectPtr &excel)
{
    return excel->get(QStringLiteral("ActiveWorkbook")).toObject()->get(QStringLiteral("ActiveSheet")).toObject();
}

inline QString cellText(const ObjectPtr &sheet, int row, int column)
{
    return sheet->get(QStringLiteral("Cells"), { row, column }).toObject()->get(QStringLiteral("Value")).toString();
}

// The used range of a sheet, row by row, read cell by cell through automation.
inline QList<QStringList> usedCells(const ObjectPtr &sheet)
{
    const ObjectPtr used = sheet->get(QStringLiteral("UsedRange")).toObject();
    const int rows = used->get(QStringLiteral("Rows")).toObject()->get(QStringLiteral("Count")).toInt();
    const int columns = used->get(QStringLiteral("Columns")).toObject()->get(QStringLiteral("Count")).toInt();
    QList<QStringList> grid;
    for (int r = 1; r <= rows; ++r) {
        QStringList cells;
        for (int c = 1; c <= columns; ++c)
            cells.append(cellText(sheet, r, c));
        while (!cells.isEmpty() && cells.constLast().isEmpty())
            cells.removeLast();
        grid.append(cells);
    }
    return grid;
}

// The failure description of a call, or an empty string when it succeeded.
template<typename Call> QString failureOf(Call call)
{
    try {
        call();
    } catch (const automation::AutomationError &error) {
        return error.description();
    }
    return QString();
}

} // namespace sheettest
