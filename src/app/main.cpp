#include "app/Form1.h"
#include "automation/ClassRegistry.h"
#include "platform/Clock.h"
#include "platform/QtPrompts.h"
#include "platform/Random.h"
#include "platform/DesktopShell.h"
#include "servers/sheet/ResultWindow.h"
#include "servers/sheet/SheetServer.h"
#include "servers/word/WordServer.h"

#include <QApplication>

// The program takes nothing on its command line: everything it needs is remembered in the settings
// store or lies beside it.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Paragrid"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    // The process ends with the last window: the main window, or the last result window after it.
    QApplication::setQuitOnLastWindowClosed(true);

    automation::ClassRegistry &registry = automation::ClassRegistry::global();
    servers::word::registerWordServer(registry);
    servers::sheet::registerSheetServer(registry, servers::sheet::resultWindows());

    platform::QtPrompts prompts;
    platform::DesktopShell shell;
    platform::StandardRandom random;
    platform::SystemClock clock;
    app::Form1Dependencies dependencies { prompts, shell, random, clock, registry, QApplication::applicationDirPath() };

    app::Form1 window(dependencies);
    prompts.setParent(&window);
    window.Form_Load();
    // Closing the window during the splash ends the program before the window ever shows.
    if (window.eventPump().stopRequested())
        return 0;
    window.show();
    return QApplication::exec();
}
