#pragma once

#include <QString>

class QWidget;

namespace automation {
class ClassRegistry;
}
namespace platform {
class Clock;
class Prompts;
class Random;
class Shell;
} // namespace platform

namespace app {

class SkinFramework;

// The maker's home page, opened at one start in a hundred.
inline constexpr const char *kHomePageUrl = "https://paragrid.app/";

// Whether the platform can tell the path's last-modified time: true for files and folders alike,
// false for an empty path or anything that cannot be read.
bool FileExists(const QString &path);

// Moves the window so its outer frame is centred on the whole primary screen.
void CenterOnScreen(QWidget *window);

// Seeds the generator from the seconds since midnight and opens the home page on a draw of 7 (1..100).
void OpenHomePageByChance(platform::Random &random, const platform::Clock &clock, platform::Shell &shell);

// Applies the skin file "x/o.cjs" beside the program, when there is one: the button-face colour on
// the window, option buttons, check boxes, frames and labels, then the engine calls in order.
void ApplySkin(QWidget *window, SkinFramework &skin, const QString &programFolder);

} // namespace app

namespace IsInstalled {

// Warns when the spreadsheet server cannot be created. The instance made for the check is released
// at once and never counts as running afterwards.
void CheckExcelInstalled(automation::ClassRegistry &registry, platform::Prompts &prompts);

} // namespace IsInstalled
