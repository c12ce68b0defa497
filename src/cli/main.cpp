// paragrid-import: the import run without a window, for scripts and batch work.

#include "automation/ClassRegistry.h"
#include "cli/CommandLine.h"
#include "cli/DocumentPaths.h"
#include "cli/HeadlessHost.h"
#include "cli/InvisibleWindows.h"
#include "cli/LinePrompts.h"
#include "cli/ResultOutput.h"
#include "cli/SourceColumn.h"
#include "cli/StreamingImport.h"
#include "import/ImportRun.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/FileNames.h"
#include "platform/Random.h"
#include "platform/WindowPointer.h"
#include "servers/sheet/SheetServer.h"
#include "servers/sheet/Workbook.h"
#include "servers/word/ReadAhead.h"
#include "servers/word/WordServer.h"

#include <QFile>
#include <QGuiApplication>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString &line)
{
    const QByteArray bytes = (QStringLiteral("paragrid-import: ") + line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

// Standard error carries one line per failure and the progress bar; Qt's own chatter about the
// off-screen platform would drown them.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        say(message);
}

// One run per document, so that every row of the result is known to come from its document. With
// a sheet per document the sheets gather in the one result instance and each gets the column as it
// is made; otherwise each run's sheet is appended to one combined sheet and its instance ends.
cli::OutputResult importWithSources(const importing::ImportEnvironment &environment, cli::HeadlessHost &host,
    const cli::LinePrompts &prompts, const QStringList &documents, const cli::CommandLine &line)
{
    const bool sheetPerDocument = line.checkedOptions.contains(6);
    servers::sheet::Workbook combined(QStringLiteral("Book1"));
    servers::sheet::Worksheet &together = combined.insertSheet(0, QStringLiteral("Sheet1"));
    for (int row = 1; row <= documents.size(); ++row) {
        const std::shared_ptr<servers::sheet::Workbook> before = cli::runningResult(environment.registry);
        const int sheetsBefore = before ? before->sheetCount() : 0;
        host.offerOnly(row);
        importing::ImportRun(environment).run();
        const QString &document = documents.at(row - 1);
        const QString source = cli::SourceColumn::valueFor(document, line.source);
        const std::shared_ptr<servers::sheet::Workbook> result = cli::runningResult(environment.registry);
        if (!result)
            continue;
        if (sheetPerDocument) {
            // A run that failed before adding its sheet leaves the previous document's sheet active.
            if (result->sheetCount() > sheetsBefore)
                cli::SourceColumn::prefix(result->activeSheet(), source);
            continue;
        }
        // A document that failed adds no rows to the combined sheet, not even the empty one that
        // its empty text makes.
        if (!prompts.failedDocuments().contains(document))
            cli::SourceColumn::append(together, result->activeSheet(), source);
        try {
            environment.registry.getObject(QStringLiteral("Excel.Application"))->call(QStringLiteral("Quit"));
        } catch (const std::exception &) { }
    }
    host.offerOnly(0);
    host.clearProgress();
    if (sheetPerDocument)
        return cli::writeResult(environment.registry, line.output);
    return cli::writeWorkbook(combined, line.output);
}

} // namespace

int main(int argc, char *argv[])
{
    // No display is needed: the servers copy and paste through the clipboard of the off-screen
    // platform, which stays inside this process.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    QGuiApplication application(argc, argv);

    // Taken from argv, which Qt has left without its own options, so that a path that is not UTF-8
    // keeps its bytes.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(platform::pathFromBytes(argv[i]));
    cli::CommandLine line = cli::parseCommandLine(arguments);
    if (line.help || line.version) {
        std::fputs((line.help ? cli::usageText() : cli::versionText()).toUtf8().constData(), stdout);
        return 0;
    }
    if (!line.error.isEmpty()) {
        say(line.error);
        say(QStringLiteral("try 'paragrid-import --help'"));
        return 2;
    }
    if (!line.listFile.isEmpty()) {
        QFile list;
        const bool opened = line.listFile == QLatin1String("-")
            ? list.open(stdin, QIODevice::ReadOnly)
            : (list.setFileName(line.listFile), list.open(QIODevice::ReadOnly));
        if (!opened) {
            say(QStringLiteral("%1: %2").arg(line.listFile, list.errorString()));
            return 2;
        }
        line.paths += cli::pathsOfList(list.readAll());
    }
    // Fail before a long import, not after it.
    const QFileInfo outputFolder(QFileInfo(line.output).absolutePath());
    if (line.output != QLatin1String("-") && !outputFolder.isDir()) {
        say(QStringLiteral("%1: the folder %2 does not exist").arg(line.output, outputFolder.filePath()));
        return 2;
    }

    platform::QtEventPump pump;
    QStringList problems;
    const QStringList documents = cli::gatherDocuments(line.paths, line.extension, pump, problems);
    for (const QString &problem : problems)
        say(cli::LinePrompts::escaped(problem));

    // The documents are read ahead on the cores beyond the first.
    const auto readAhead
        = std::make_shared<servers::word::ReadAhead>(servers::word::ReadAhead::workersForThisMachine());
    automation::ClassRegistry registry;
    servers::word::registerWordServer(registry, readAhead);
    servers::sheet::registerSheetServer(registry, cli::invisibleWindows());

    cli::HeadlessHost host(documents, line.checkedOptions, line.text1, isatty(STDERR_FILENO) ? stderr : nullptr);
    host.announceTo(readAhead.get());
    cli::LinePrompts prompts(
        stderr, [&host] { return host.currentDocument(); }, [&host] { host.clearProgress(); });
    platform::WindowlessPointer pointer;
    platform::StandardRandom random;
    platform::SystemClock clock;
    const importing::ImportEnvironment environment { host, prompts, pointer, pump, registry, random, clock };

    cli::OutputResult written;
    if (!line.checkedOptions.contains(8) && !documents.isEmpty()) {
        // Text modes: written while imported, in flat memory.
        written = cli::importStreaming(environment, host, prompts, documents, line.source, line.output);
        host.clearProgress();
    } else if (line.source.isEmpty()) {
        importing::ImportRun(environment).run();
        host.clearProgress();
        written = cli::writeResult(registry, line.output);
    } else {
        written = importWithSources(environment, host, prompts, documents, line);
    }
    for (const QString &message : written.messages)
        say(cli::LinePrompts::escaped(message));
    if (written.status == cli::OutputStatus::Failed)
        return 2;
    if (written.status == cli::OutputStatus::NoResult || prompts.failures() > 0 || !problems.isEmpty())
        return 1;
    return 0;
}
