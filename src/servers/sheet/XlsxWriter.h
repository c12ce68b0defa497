#pragma once

#include "servers/sheet/SaveResult.h"

#include <QString>

namespace servers::sheet {

class Workbook;

// The sizes an .xlsx sheet can hold.
namespace xlsxlimits {
inline constexpr qint64 kRows = 1'048'576;
inline constexpr qint64 kColumns = 16'384;
inline constexpr qint64 kCellCharacters = 32'767;
} // namespace xlsxlimits

// Ok when every sheet (its cells and picture anchors) fits an .xlsx sheet; otherwise
// LimitExceeded naming the first sheet, the limit and where it is exceeded.
SaveResult checkXlsxLimits(const Workbook &workbook);

// Writes the workbook as .xlsx: every sheet in order under its name, plain decimal numbers as
// number cells and all other text as text (never a date), pictures at their anchor cells. Checks
// the limits first and writes nothing when a sheet does not fit. The file appears only when
// complete. Pictures in a format the file cannot hold are converted to PNG; one that cannot be
// decoded at all is left out and named in the result's warnings.
//
//     const SaveResult result = saveXlsx(workbook, "/tmp/out.xlsx");
//     if (result.status == SaveStatus::LimitExceeded)
//         saveCsv(workbook.sheet(result.sheetIndex), "/tmp/out.csv");
SaveResult saveXlsx(const Workbook &workbook, const QString &path);
// As above, telling `progress` how far it has come; it may stop the save (Cancelled).
SaveResult saveXlsx(const Workbook &workbook, const QString &path, const SaveProgress &progress);

} // namespace servers::sheet
