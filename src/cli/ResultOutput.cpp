#include "cli/ResultOutput.h"

#include "automation/ClassRegistry.h"
#include "servers/sheet/CsvWriter.h"
#include "servers/sheet/SheetApplication.h"
#include "servers/sheet/Workbook.h"
#include "servers/sheet/XlsxWriter.h"

namespace cli {

namespace {

void takeResult(OutputResult &result, const servers::sheet::SaveResult &saved, const QString &path)
{
    if (!saved) {
        result.status = OutputStatus::Failed;
        result.messages.append(QStringLiteral("%1: %2").arg(path, saved.detail));
        return;
    }
    result.files.append(path);
    for (const QString &warning : saved.warnings)
        result.messages.append(QStringLiteral("%1: %2").arg(path, warning));
}

} // namespace

QString csvPathForSheet(const QString &output, const QString &sheetName)
{
    QString stem = output;
    stem.chop(4); // ".csv"
    QString name = sheetName;
    for (QChar &c : name) {
        if (c == QLatin1Char('/') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    return stem + QLatin1Char('-') + name + QStringLiteral(".csv");
}

OutputResult writeResult(automation::ClassRegistry &registry, const QString &output)
{
    OutputResult result;
    std::shared_ptr<servers::sheet::Workbook> workbook;
    try {
        // After the run only the result instance still runs, held by its window.
        const auto instance = std::dynamic_pointer_cast<servers::sheet::SheetApplication>(
            registry.getObject(QStringLiteral("Excel.Application")));
        if (instance)
            workbook = instance->activeWorkbook();
    } catch (const std::exception &) { }
    if (!workbook) {
        result.status = OutputStatus::NoResult;
        result.messages.append(QStringLiteral("nothing was imported; %1 was not written").arg(output));
        return result;
    }

    if (output.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        takeResult(result, servers::sheet::saveXlsx(*workbook, output), output);
    } else if (workbook->sheetCount() == 1) {
        takeResult(result, servers::sheet::saveCsv(workbook->activeSheet(), output), output);
    } else {
        for (int i = 0; i < workbook->sheetCount(); ++i) {
            const QString path = csvPathForSheet(output, workbook->sheet(i).name());
            takeResult(result, servers::sheet::saveCsv(workbook->sheet(i), path), path);
        }
    }
    return result;
}

} // namespace cli
