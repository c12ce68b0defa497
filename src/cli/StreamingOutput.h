#pragma once

#include "cli/ResultOutput.h"
#include "servers/sheet/CellStore.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace servers::sheet {
class Worksheet;
class XlsxStreamWriter;
} // namespace servers::sheet

namespace cli {

class CsvSheetFile;

// Writes the result while it is made, sheet after sheet and row after row, so memory stays flat
// however many documents there are. The files are those writeWorkbook writes for the same
// workbook: FILE.xlsx holds every sheet; FILE.csv the sheet, or with several sheets one file per
// sheet, FILE-<sheet name>.csv (each padded to its widest row, so a sheet's rows pass through a
// temporary file beside it first); "-" the last sheet as .csv on standard output. A sheet that
// outgrows an .xlsx sheet fails at once, saying how to import it instead.
//
//     StreamingOutput out("/tmp/result.xlsx");
//     out.beginSheet("Sheet1");
//     out.writeRow(0, {"a", "b"});
//     const OutputResult result = out.finish();
class StreamingOutput final
{
public:
    explicit StreamingOutput(QString output);
    ~StreamingOutput();
    StreamingOutput(const StreamingOutput &) = delete;
    StreamingOutput &operator=(const StreamingOutput &) = delete;

    // Each returns false once writing has failed; result() then says why.
    bool beginSheet(const QString &name);
    // Rows of the current sheet, 0-based, ascending.
    bool writeRow(qint64 row, servers::sheet::Utf8Cells cells);
    bool writeRow(qint64 row, const QStringList &cells);
    // A whole sheet: its name and rows (its pictures cannot be kept and are named in a message).
    bool writeSheet(const servers::sheet::Worksheet &sheet);
    // Completes every file.
    OutputResult finish();

    bool failed() const { return m_result.status == OutputStatus::Failed; }
    const OutputResult &result() const { return m_result; }

private:
    bool fail(const QString &message);
    bool endCsvSheet(bool last);

    QString m_output;
    bool m_xlsx = false;
    bool m_toStandardOutput = false;
    std::unique_ptr<servers::sheet::XlsxStreamWriter> m_xlsxWriter;
    std::unique_ptr<CsvSheetFile> m_csvSheet;
    QString m_csvSheetName;
    int m_sheets = 0;
    OutputResult m_result;
};

} // namespace cli
