// paragrid-import: the import run without a window, for scripts and batch work.

#include "automation/ClassRegistry.h"
#include "cli/CommandLine.h"
#include "cli/DocumentPaths.h"
#include "cli/HeadlessHost.h"
#include "cli/InvisibleWindows.h"
#include "cli/LinePrompts.h"
#include "cli/ResultOutput.h"
#include "import/ImportRun.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/Random.h"
#include "platform/WindowPointer.h"
#include "servers/sheet/SheetServer.h"
#include "servers/word/WordServer.h"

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

// The pointer of a window that is not there.
class NoPointer final : public platform::WindowPointer
{
public:
    int code() const override { return m_code; }
    void setCode(int code) override { m_code = code; }

private:
    int m_code = Default;
};

} // namespace

int main(int argc, char *argv[])
{
    // No display is needed: the servers copy and paste through the clipboard of the off-screen
    // platform, which stays inside this process.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    QGuiApplication application(argc, argv);

    const cli::CommandLine line = cli::parseCommandLine(QCoreApplication::arguments().mid(1));
    if (line.help) {
        std::fputs(cli::usageText().toUtf8().constData(), stdout);
        return 0;
    }
    if (!line.error.isEmpty()) {
        say(line.error);
        say(QStringLiteral("try 'paragrid-import --help'"));
        return 2;
    }
    // Fail before a long import, not after it.
    const QFileInfo outputFolder(QFileInfo(line.output).absolutePath());
    if (!outputFolder.isDir()) {
        say(QStringLiteral("%1: the folder %2 does not exist").arg(line.output, outputFolder.filePath()));
        return 2;
    }

    platform::QtEventPump pump;
    QStringList problems;
    const QStringList documents = cli::gatherDocuments(line.paths, line.extension, pump, problems);
    for (const QString &problem : problems)
        say(cli::LinePrompts::escaped(problem));

    automation::ClassRegistry registry;
    servers::word::registerWordServer(registry);
    servers::sheet::registerSheetServer(registry, cli::invisibleWindows());

    cli::HeadlessHost host(documents, line.checkedOptions, line.text1, isatty(STDERR_FILENO) ? stderr : nullptr);
    cli::LinePrompts prompts(
        stderr, [&host] { return host.currentDocument(); }, [&host] { host.clearProgress(); });
    NoPointer pointer;
    platform::StandardRandom random;
    platform::SystemClock clock;

    importing::ImportRun(importing::ImportEnvironment { host, prompts, pointer, pump, registry, random, clock }).run();
    host.clearProgress();

    const cli::OutputResult written = cli::writeResult(registry, line.output);
    for (const QString &message : written.messages)
        say(cli::LinePrompts::escaped(message));
    if (written.status == cli::OutputStatus::Failed)
        return 2;
    if (written.status == cli::OutputStatus::NoResult || prompts.failures() > 0 || !problems.isEmpty())
        return 1;
    return 0;
}
