/*
 * Streams a result sheet by sheet and row by row, either into one .xlsx file through
 * XlsxStreamWriter or into .csv output through one CsvSheetFile per sheet. Each CSV sheet is moved
 * or copied into place when the next sheet begins or at finish. The path given at construction
 * picks the format and whether the CSV goes to standard output. Each sheet needs beginSheet before
 * its writeRow calls, and finish ends the last one. The first failure is kept in the result, drops
 * the pending CSV sheet, cancels the xlsx writer and makes later beginSheet and writeRow calls
 * return false.
 */
#include "cli/StreamingOutput.h"

#include "cli/CsvSheetFile.h"
#include "servers/sheet/Worksheet.h"
#include "servers/sheet/XlsxStreamWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace cli {

namespace {
QString outputName(const QString &output)
{
    return output == QLatin1String("-") ? QStringLiteral("standard output") : output;
}
} // namespace

// The flags below read m_output, which is declared first, because the parameter has already been
// moved from.
StreamingOutput::StreamingOutput(QString output)
    : m_output(std::move(output))
    , m_xlsx(m_output.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
    , m_toStandardOutput(m_output == QLatin1String("-"))
{
    if (m_xlsx)
        m_xlsxWriter = std::make_unique<servers::sheet::XlsxStreamWriter>(m_output);
}

// Defined here, where CsvSheetFile and XlsxStreamWriter are complete types, so the unique_ptr
// members can be destroyed.
StreamingOutput::~StreamingOutput() = default;

bool StreamingOutput::fail(const QString &message)
{
    // Only the first message is kept. Returning false lets callers write ok || fail(...) and pass
    // the failure on.
    if (!failed()) {
        m_result.status = OutputStatus::Failed;
        m_result.messages.append(message);
    }
    m_csvSheet.reset();
    if (m_xlsxWriter)
        m_xlsxWriter->cancel();
    return false;
}

bool StreamingOutput::beginSheet(const QString &name)
{
    if (failed())
        return false;
    // This is counted before the previous CSV sheet is ended below, so a first sheet followed by a
    // second already sees m_sheets at 2 and gets a per-sheet file.
    ++m_sheets;
    if (m_xlsx) {
        const servers::sheet::SaveResult begun = m_xlsxWriter->beginSheet(name);
        return begun || fail(QStringLiteral("%1: %2").arg(m_output, begun.detail));
    }
    if (m_csvSheet && !endCsvSheet(false))
        return false;
    // The temporary file is made beside the output so that endCsvSheet can move it there. Standard
    // output uses the temporary folder instead.
    const QString folder
        = m_toStandardOutput ? QDir::tempPath() : QFileInfo(QFileInfo(m_output).absoluteFilePath()).absolutePath();
    m_csvSheet = std::make_unique<CsvSheetFile>(folder);
    m_csvSheetName = name;
    return m_csvSheet->open()
        || fail(QStringLiteral("%1: a temporary file could not be made in %2: %3")
                    .arg(outputName(m_output), folder, m_csvSheet->errorString()));
}

bool StreamingOutput::writeRow(qint64 row, const QStringList &cells)
{
    // The Utf8Row temporary lives to the end of this statement, so the views it hands out stay
    // valid during the call.
    return writeRow(row, servers::sheet::Utf8Row(cells).cells());
}

bool StreamingOutput::writeRow(qint64 row, servers::sheet::Utf8Cells cells)
{
    if (failed())
        return false;
    if (m_xlsx) {
        const servers::sheet::SaveResult written = m_xlsxWriter->writeRow(row, cells);
        if (written.status == servers::sheet::SaveStatus::LimitExceeded) {
            return fail(QStringLiteral("%1: %2 The import stopped here and nothing was written; write a .csv file, "
                                       "or a sheet per document (--mode sheets), instead.")
                            .arg(m_output, written.detail));
        }
        return written || fail(QStringLiteral("%1: %2").arg(m_output, written.detail));
    }
    return m_csvSheet->writeRow(row, cells)
        || fail(QStringLiteral("%1: %2").arg(outputName(m_output), m_csvSheet->errorString()));
}

bool StreamingOutput::writeSheet(const servers::sheet::Worksheet &sheet)
{
    if (!beginSheet(sheet.name()))
        return false;
    std::vector<QByteArrayView> cells;
    // Rows with no cells are skipped but keep their index r, so later row numbers still match the
    // sheet.
    for (int r = 0; r < sheet.rowCount(); ++r) {
        cells.clear();
        for (const QUtf8StringView text : sheet.rowCells(r))
            cells.emplace_back(text.data(), text.size());
        if (!cells.empty() && !writeRow(r, servers::sheet::Utf8Cells(cells)))
            return false;
    }
    if (!sheet.pictures().empty()) {
        m_result.messages.append(QStringLiteral("%1: sheet \"%2\": %3 picture(s) were not written")
                                     .arg(outputName(m_output), sheet.name())
                                     .arg(sheet.pictures().size()));
    }
    return true;
}

bool StreamingOutput::endCsvSheet(bool last)
{
    std::unique_ptr<CsvSheetFile> sheet = std::move(m_csvSheet);
    if (m_toStandardOutput) {
        // Standard output gets the last sheet only.
        if (!last)
            return true;
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || !sheet->copyTo(out) || !out.flush())
            return fail(QStringLiteral("standard output: %1").arg(out.errorString()));
        m_result.files.append(QStringLiteral("-"));
        return true;
    }
    // A lone sheet is the output itself; with several each has a file of its own.
    const QString path = last && m_sheets == 1 ? m_output : csvPathForSheet(m_output, m_csvSheetName);
    if (sheet->moveTo(path)) {
        m_result.files.append(path);
        return true;
    }
    // When the move fails, the sheet is copied through QSaveFile, which replaces the target only
    // on commit; cancelWriting discards a partial copy.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !sheet->copyTo(file) || !file.commit()) {
        const QString why = file.errorString().isEmpty() ? sheet->errorString() : file.errorString();
        file.cancelWriting();
        return fail(QStringLiteral("%1: Could not save \"%1\": %2.").arg(path, why));
    }
    m_result.files.append(path);
    return true;
}

OutputResult StreamingOutput::finish()
{
    if (failed())
        return m_result;
    // With no sheet begun, an empty Sheet1 is opened so that even an empty import leaves an output
    // file.
    if (m_sheets == 0)
        beginSheet(QStringLiteral("Sheet1"));
    if (m_xlsx) {
        const servers::sheet::SaveResult done = m_xlsxWriter->finish();
        if (!done)
            fail(QStringLiteral("%1: %2").arg(m_output, done.detail));
        else
            m_result.files.append(m_output);
    } else if (m_csvSheet) {
        endCsvSheet(true);
    }
    return m_result;
}

} // namespace cli
