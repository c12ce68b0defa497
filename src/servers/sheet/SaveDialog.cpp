/*
 * Asks through Qt's file dialog where to save and as which of the two types, and returns nothing
 * when cancelled. The dialog opens in the home folder with the requested type's filter and the
 * suggested name. The appended suffix follows whichever filter the user picks, and a typed .csv or
 * .xlsx ending then overrides the filter.
 */
#include "servers/sheet/SaveDialog.h"

#include <QDir>
#include <QFileDialog>

namespace servers::sheet {

namespace {
const QString kXlsxFilter = QStringLiteral("Excel Workbook (*.xlsx)");
const QString kCsvFilter = QStringLiteral("CSV UTF-8 (Comma delimited) (*.csv)");

QString suffixOf(SaveFormat format)
{
    return format == SaveFormat::Csv ? QStringLiteral("csv") : QStringLiteral("xlsx");
}
} // namespace

std::optional<SaveTarget> askSaveTarget(QWidget *parent, const SaveRequest &request)
{
    QFileDialog dialog(parent, QStringLiteral("Save As"), QDir::homePath());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({ kXlsxFilter, kCsvFilter });
    dialog.selectNameFilter(request.format == SaveFormat::Csv ? kCsvFilter : kXlsxFilter);
    dialog.setDefaultSuffix(suffixOf(request.format));
    dialog.selectFile(request.suggestedName);
    // Keeps the appended suffix in step with the filter, so switching to the CSV filter makes a
    // bare name end in .csv.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        dialog.setDefaultSuffix(suffixOf(filter == kCsvFilter ? SaveFormat::Csv : SaveFormat::Xlsx));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;

    SaveTarget target;
    target.path = dialog.selectedFiles().constFirst();
    // For example, with the CSV filter left chosen but "report.xlsx" typed, the checks below end
    // with Xlsx.
    target.format = dialog.selectedNameFilter() == kCsvFilter ? SaveFormat::Csv : SaveFormat::Xlsx;
    // A typed extension says more about the wanted type than a filter left as it was.
    if (target.path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        target.format = SaveFormat::Csv;
    else if (target.path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        target.format = SaveFormat::Xlsx;
    return target;
}

} // namespace servers::sheet
