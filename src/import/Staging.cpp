#include "import/Staging.h"

#include "automation/AutomationError.h"
#include "automation/ClassRegistry.h"
#include "import/Excel1.h"
#include "import/ImportHost.h"
#include "import/ServerCalls.h"

#include <QDir>
#include <QTemporaryFile>

#include <optional>

namespace importing {

QString ReplaceDelimiter(const QString &text, const QString &delimiter)
{
    // QString::replace with an empty needle would put a marker between every two characters.
    if (delimiter.isEmpty())
        return text;
    QString result = text;
    result.replace(delimiter, QString(kSplitMarker), Qt::CaseSensitive);
    return result;
}

namespace {

// The delimiter of the checked format option (steps marked as ApplyFormatOption says), or
// nothing when the text stays unchanged.
std::optional<QString> chosenDelimiter(const ImportHost &host, const StepMarker &marker)
{
    markStep(marker, 1);
    if (host.isOptionChecked(2)) {
        markStep(marker, 2);
        return QStringLiteral(" ");
    }
    markStep(marker, 3);
    if (host.isOptionChecked(3)) {
        markStep(marker, 4);
        return QStringLiteral(",");
    }
    markStep(marker, 5);
    if (host.isOptionChecked(4)) {
        markStep(marker, 6);
        return host.text1();
    }
    markStep(marker, 7);
    if (host.isOptionChecked(7)) {
        markStep(marker, 8);
        return QStringLiteral("\t");
    }
    return std::nullopt;
}

} // namespace

QString ApplyFormatOption(const QString &text, const ImportHost &host, const StepMarker &marker)
{
    const std::optional<QString> delimiter = chosenDelimiter(host, marker);
    return delimiter ? ReplaceDelimiter(text, *delimiter) : text;
}

void ApplyFormatOption(
    AccumulatedText &text, const ImportHost &host, const StepMarker &marker, const AccumulatedText::Service &service)
{
    if (const std::optional<QString> delimiter = chosenDelimiter(host, marker))
        text.replace(*delimiter, kSplitMarker, service);
}

QString StagingFilePath()
{
    QString folder = qEnvironmentVariable("TEMP");
    if (folder.isEmpty())
        folder = qEnvironmentVariable("TMPDIR");
    if (folder.isEmpty())
        folder = QStringLiteral("/tmp");
    // Created exclusively under a fresh name: a second run started meanwhile, or another user,
    // can neither overwrite nor redirect it.
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("paragrid-XXXXXX.txt")));
    file.setAutoRemove(false);
    if (!file.open()) {
        throw automation::AutomationError(
            QStringLiteral("Cannot create a staging file in the temporary folder \"%1\": %2.")
                .arg(folder, file.errorString()));
    }
    QString path = file.fileName();
    file.close();
    return path;
}

automation::ObjectPtr OpenStagedText(automation::ClassRegistry &registry, const QString &path, const StepMarker &marker)
{
    markStep(marker, 1);
    automation::ObjectPtr excel = registry.createObject(QString::fromLatin1(Excel1::kProgId));
    try {
        markStep(marker, 2);
        excel->put(QStringLiteral("DisplayAlerts"), false);
        markStep(marker, 3);
        const automation::Variant missing = automation::Variant::missing();
        excel->get(QStringLiteral("Workbooks"))
            .toObject()
            ->call(QStringLiteral("Open"),
                { path, missing, missing, qint16(6), missing, missing, missing, missing, QString(kSplitMarker) });
        markStep(marker, 4);
        calls::copyUsedRange(*excel);
    } catch (...) {
        // Nobody else holds the instance: let it end instead of keeping the staged file open.
        try {
            calls::quit(*excel);
        } catch (...) { }
        throw;
    }
    return excel;
}

} // namespace importing
