/*
 * Writes a run's result workbook to files or to standard output. runningResult finds the workbook
 * through the class registry, and writeWorkbook picks the format from the output name. Each save's
 * outcome is folded into one OutputResult. A failure sets Failed but does not stop later sheets
 * from being saved, and warnings only add messages.
 */
#include "cli/ResultOutput.h"

#include "automation/ClassRegistry.h"
#include "servers/sheet/CsvWriter.h"
#include "servers/sheet/SheetApplication.h"
#include "servers/sheet/Workbook.h"
#include "servers/sheet/XlsxWriter.h"

#include <QFile>

#include <cstdio>

namespace cli {

namespace {

void takeResult(OutputResult &result, const servers::sheet::SaveResult &saved, const QString &path)
{
    // A failed save adds its detail and no file; the status, once Failed, is never set back.
    if (!saved) {
        result.status = OutputStatus::Failed;
        result.messages.append(QStringLiteral("%1: %2").arg(path, saved.detail));
        return;
    }
    result.files.append(path);
    for (const QString &warning : saved.warnings)
        result.messages.append(QStringLiteral("%1: %2").arg(path, warning));
}

// The sheet as .csv on standard output, written as it is made: the rows as saveCsv writes them.
void writeToStandardOutput(OutputResult &result, const servers::sheet::Worksheet &sheet)
{
    QFile out;
    // QFile wraps the existing stdout handle; each row is written as soon as it is built, so the
    // sheet is never held as one text.
    if (!out.open(stdout, QIODevice::WriteOnly)) {
        result.status = OutputStatus::Failed;
        result.messages.append(QStringLiteral("standard output: %1").arg(out.errorString()));
        return;
    }
    const int width = sheet.columnCount();
    QString line;
    bool written = true;
    for (int r = 0; r < sheet.rowCount() && written; ++r) {
        line.resize(0);
        const QStringList &cells = sheet.row(r);
        // Every row is padded with commas to the sheet's column count; for example, width 3 and a
        // row holding only "a" gives "a,,".
        for (int c = 0; c < width; ++c) {
            if (c > 0)
                line += QLatin1Char(',');
            if (c < cells.size())
                servers::sheet::appendCsvField(line, cells.at(c));
        }
        line += QLatin1String("\r\n");
        const QByteArray bytes = line.toUtf8();
        // A short write ends the loop, and the failure is reported below with the device's error
        // string.
        written = out.write(bytes) == bytes.size();
    }
    if (!written || !out.flush()) {
        result.status = OutputStatus::Failed;
        result.messages.append(QStringLiteral("standard output: %1").arg(out.errorString()));
        return;
    }
    // The text still counts as written; the dropped pictures only add a warning.
    if (!sheet.pictures().empty())
        result.messages.append(
            QStringLiteral("standard output: a CSV text holds no pictures: %1 picture(s) were not written")
                .arg(sheet.pictures().size()));
    result.files.append(QStringLiteral("-"));
}

} // namespace

QString csvPathForSheet(const QString &output, const QString &sheetName)
{
    QString stem = output;
    // Drops the last four characters, the ".csv" the output name is expected to end in; for
    // example, "out.csv" with sheet "Q1" gives "out-Q1.csv".
    stem.chop(4); // ".csv"
    QString name = sheetName;
    for (QChar &c : name) {
        // Slashes and control characters become "_"; for example, sheet "a/b" gives "a_b".
        if (c == QLatin1Char('/') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    return stem + QLatin1Char('-') + name + QStringLiteral(".csv");
}

std::shared_ptr<servers::sheet::Workbook> runningResult(automation::ClassRegistry &registry)
{
    try {
        // A throw from getObject, or an object of another class (the cast gives null), both end in
        // a null result.
        const auto instance = std::dynamic_pointer_cast<servers::sheet::SheetApplication>(
            registry.getObject(QStringLiteral("Excel.Application")));
        if (instance)
            return instance->activeWorkbook();
    } catch (const std::exception &) { }
    return nullptr;
}

OutputResult writeResult(automation::ClassRegistry &registry, const QString &output)
{
    // After the run only the result instance still runs, held by its window.
    const std::shared_ptr<servers::sheet::Workbook> workbook = runningResult(registry);
    if (!workbook) {
        OutputResult result;
        result.status = OutputStatus::NoResult;
        result.messages.append(QStringLiteral("nothing was imported; %1 was not written")
                                   .arg(output == QLatin1String("-") ? QStringLiteral("standard output") : output));
        return result;
    }
    return writeWorkbook(*workbook, output);
}

OutputResult writeWorkbook(const servers::sheet::Workbook &workbook, const QString &output)
{
    OutputResult result;
    // A "-" output writes only the active sheet, whatever the sheet count.
    if (output == QLatin1String("-")) {
        writeToStandardOutput(result, workbook.sheet(workbook.activeIndex()));
    } else if (output.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        takeResult(result, servers::sheet::saveXlsx(workbook, output), output);
    } else if (workbook.sheetCount() == 1) {
        takeResult(result, servers::sheet::saveCsv(workbook.sheet(0), output), output);
    } else {
        for (int i = 0; i < workbook.sheetCount(); ++i) {
            const QString path = csvPathForSheet(output, workbook.sheet(i).name());
            takeResult(result, servers::sheet::saveCsv(workbook.sheet(i), path), path);
        }
    }
    return result;
}

} // namespace cli
