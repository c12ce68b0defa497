#pragma once

#include <QString>

namespace servers::sheet {

class Workbook;

// The longest sheet name a workbook accepts, in UTF-16 code units.
inline constexpr int kMaxSheetNameLength = 31;

// Why `name` cannot name a sheet of `workbook`, as a sentence for the user; empty when it can.
// The sheet at the 0-based `exceptIndex` (the one being renamed, or -1) is not counted as a clash,
// so a sheet may take its own name again in another letter case.
//
//     if (const QString problem = sheetNameProblem(name, workbook, index); !problem.isEmpty())
//         throw automation::AutomationError(problem);
QString sheetNameProblem(const QString &name, const Workbook &workbook, int exceptIndex = -1);

} // namespace servers::sheet
