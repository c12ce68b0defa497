#include "app/Form1.h"
#include "app/InstanceChannel.h"
#include "app/StartupArguments.h"
#include "automation/ClassRegistry.h"
#include "platform/Clock.h"
#include "platform/FileNames.h"
#include "platform/QtPrompts.h"
#include "platform/Random.h"
#include "platform/DesktopShell.h"
#include "platform/EventPump.h"
#include "servers/sheet/ResultWindow.h"
#include "servers/sheet/SheetServer.h"
#include "servers/word/ReadAhead.h"
#include "servers/word/WordServer.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

namespace {

// Relative paths are taken from the folder the program was started in.
QStringList absolute(const QStringList &paths)
{
    QStringList result;
    for (const QString &path : paths)
        result.append(QDir::current().absoluteFilePath(path));
    return result;
}

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(platform::pathFromBytes(argv[i]));
    return arguments;
}

} // namespace

// paragrid [--new-window] [FILE|FOLDER]...: the documents given start in the list.
int main(int argc, char *argv[])
{
    // Help and version answer without a display, before Qt looks for one.
    const app::StartupArguments early = app::parseStartupArguments(argumentsOf(argc, argv));
    if (early.help || early.version) {
        std::fputs(
            (early.help ? app::startupUsageText() : app::startupVersionText()).toLocal8Bit().constData(), stdout);
        return 0;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Paragrid"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    // The process ends with the last window: the main window, or the last result window after it.
    QApplication::setQuitOnLastWindowClosed(true);

    // Qt has taken its own options (-platform, -style, ...) out of argv by now.
    const app::StartupArguments arguments = app::parseStartupArguments(argumentsOf(argc, argv));
    if (!arguments.error.isEmpty()) {
        std::fprintf(stderr, "paragrid: %s\nTry 'paragrid --help' for more information.\n",
            arguments.error.toLocal8Bit().constData());
        return 2;
    }

    // Documents given while a window runs in this desktop login go to that window; a start without
    // documents, or with --new-window, opens a window of its own.
    const QStringList paths = absolute(arguments.paths);
    const QString socket = app::InstanceChannel::socketPath();
    if (!paths.isEmpty() && !arguments.newWindow && app::InstanceChannel::forward(socket, paths))
        return 0;

    automation::ClassRegistry &registry = automation::ClassRegistry::global();
    // The documents of a run are read ahead on the cores beyond the first.
    const auto readAhead
        = std::make_shared<servers::word::ReadAhead>(servers::word::ReadAhead::workersForThisMachine());
    servers::word::registerWordServer(registry, readAhead);
    // The spreadsheet server services the event loop while it reads a large staged text.
    static platform::QtEventPump serverPump;
    servers::sheet::registerSheetServer(registry, servers::sheet::resultWindows(), &serverPump);

    platform::QtPrompts prompts;
    platform::DesktopShell shell;
    platform::StandardRandom random;
    platform::SystemClock clock;
    app::Form1Dependencies dependencies { prompts, shell, random, clock, registry, QApplication::applicationDirPath(),
        readAhead.get() };

    app::Form1 window(dependencies);
    prompts.setParent(&window);
    // Taken before the splash, so that documents opened meanwhile join this window's list.
    app::InstanceChannel channel;
    channel.listen(socket);
    QObject::connect(
        &channel, &app::InstanceChannel::documentsReceived, &window, [&window](const QStringList &received) {
            window.raise();
            window.activateWindow();
            window.openDocuments(received);
        });
    window.Form_Load();
    // Closing the window during the splash ends the program before the window ever shows.
    if (window.eventPump().stopRequested())
        return 0;
    window.show();
    // The documents are added once the window shows, so that it can be watched while a folder is scanned.
    if (!paths.isEmpty())
        QTimer::singleShot(0, &window, [&window, paths] { window.openDocuments(paths); });
    return QApplication::exec();
}
