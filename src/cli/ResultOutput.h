#pragma once

#include <QString>
#include <QStringList>

namespace automation {
class ClassRegistry;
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

// Writes the workbook of the running result instance: .xlsx the whole workbook, .csv the sheet,
// or one file per sheet when there are several.
OutputResult writeResult(automation::ClassRegistry &registry, const QString &output);

} // namespace cli
