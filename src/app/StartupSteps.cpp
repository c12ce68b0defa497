/*
 * Holds the steps run at startup: a file-existence test, centring a window on the primary screen,
 * a one-in-a-hundred chance of opening the home page, applying an optional skin through the skin
 * engine's numbered calls, and a check that the spreadsheet server class can be created. Each step
 * takes the platform services it uses (clock, random source, shell, prompts, class registry) as
 * parameters.
 */
#include "app/StartupSteps.h"

#include "app/SkinFramework.h"
#include "automation/ClassRegistry.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "platform/Random.h"
#include "platform/Shell.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace app {

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A path that exists but whose modification time cannot be read counts as absent.
    return info.exists() && info.lastModified().isValid();
}

void CenterOnScreen(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect whole = screen->geometry();
    const QRect frame = window->frameGeometry();
    // Example: a screen at x 0 that is 1920 wide and a frame 801 wide give 559.5, floored to 559.
    const double left = whole.x() + (whole.width() - frame.width()) / 2.0;
    const double top = whole.y() + (whole.height() - frame.height()) / 2.0;
    window->move(static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)));
}

void OpenHomePageByChance(platform::Random &random, const platform::Clock &clock, platform::Shell &shell)
{
    // Seeding from whole seconds means two starts within the same second make the same draw.
    random.seed(std::floor(clock.secondsSinceMidnight()));
    // For next() in [0, 1) this gives 1..100; for example 0.063 becomes 6 + 1 = 7, the one draw
    // that opens the page.
    const int draw = static_cast<int>(random.next() * 100.0) + 1;
    if (draw == 7)
        shell.openUrl(QLatin1String(kHomePageUrl));
}

void ApplySkin(QWidget *window, SkinFramework &skin, const QString &programFolder)
{
    const QString skinFile = programFolder + QStringLiteral("/x/o.cjs");
    // The skin is used only when a listing of its path yields a file.
    const QFileInfo info(skinFile);
    // exists alone would also pass a folder named o.cjs; isFile rules that out.
    if (!info.exists() || !info.isFile())
        return;

    // The system colour for button faces, not the window's own (which the design made white).
    const QColor buttonFace = QGuiApplication::palette().color(QPalette::Button);
    const auto paint = [&buttonFace](QWidget *widget) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, buttonFace);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    };
    paint(window);
    // findChildren searches the whole tree, so controls inside group boxes are painted too;
    // widgets of other types keep their palette.
    for (QWidget *child : window->findChildren<QWidget *>()) {
        if (qobject_cast<QRadioButton *>(child) || qobject_cast<QCheckBox *>(child) || qobject_cast<QGroupBox *>(child)
            || qobject_cast<QLabel *>(child))
            paint(child);
    }

    using automation::CallKind;
    // The load runs first, so member 3 later sets the sheet just read; the empty second argument
    // is the section.
    skin.invoke(2, CallKind::Method, { automation::Variant(skinFile), automation::Variant(QString()) });
    const int flags = skin.invoke(1, CallKind::PropertyGet, {}).toInt();
    // Reading the flags first keeps any bits already set and adds only the lowest one.
    skin.invoke(1, CallKind::PropertyPut, { automation::Variant(flags | 1) });
    skin.invoke(5, CallKind::PropertyPut, { automation::Variant(true) });
    skin.invoke(10, CallKind::PropertyPut, { automation::Variant(true) });
    // The window is registered here, so every ApplySkin call gives it another handle.
    skin.invoke(3, CallKind::Method, { automation::Variant(skin.handleFor(window)) });
}

} // namespace app

namespace IsInstalled {

void CheckExcelInstalled(automation::ClassRegistry &registry, platform::Prompts &prompts)
{
    bool created = false;
    // Any exception from createObject, such as an unknown class or one that did not start, leaves
    // created false and brings up the warning.
    try {
        // Released at the end of this block: the check's instance never counts as running.
        const automation::ObjectPtr instance = registry.createObject(QStringLiteral("Excel.Application"));
        created = instance != nullptr;
    } catch (...) {
        created = false;
    }
    if (!created) {
        prompts.messageBox(QStringLiteral("Excel is not installed on this computer. You need to have it installed to "
                                          "use this software."),
            platform::Prompts::Buttons::Ok, platform::Prompts::Icon::None, QLatin1String(platform::kProgramTitle));
    }
}

} // namespace IsInstalled
