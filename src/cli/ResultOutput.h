#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace automation {
class ClassRegistry;
}
namespace servers::sheet {
class Workbook;
}

namespace cli {

// How writing the result ended.
enum class OutputStatus {
    Written, // every file was written
    NoResult, // no spreadsheet instance holds a result (nothing was imported)
    Failed, // a file could not be written, or the result does not fit the format
};

struct OutputResult
{
    OutputStatus status = OutputStatus::Written;
    QStringList files; // the files written
    QStringList messages; // failures and warnings, one line each
};

// The file for one sheet when a .csv output gets several sheets: "<stem>-<sheet name>.csv", with
// characters a file name cannot hold replaced by "_".
QString csvPathForSheet(const QString &output, const QString &sheetName);

// The active workbook of the oldest running spreadsheet instance (after a run, its result); null
// when none runs.
std::shared_ptr<servers::sheet::Workbook> runningResult(automation::ClassRegistry &registry);

// Writes the workbook of the running result instance: .xlsx the whole workbook, .csv the sheet,
// or one file per sheet when there are several; "-" the active sheet as .csv on standard output.
OutputResult writeResult(automation::ClassRegistry &registry, const QString &output);

// Writes a workbook as writeResult does.
OutputResult writeWorkbook(const servers::sheet::Workbook &workbook, const QString &output);

} // namespace cli
