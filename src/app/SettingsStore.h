#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace app {

// The per-user settings store: text values under application "Velmora", section "Paragrid".
// Every write reaches the file at once and every read reads the file, so two programs (or a test
// and the program) always agree. A damaged or unreadable store reads as absent keys.
class SettingsStore final
{
public:
    // The text stored under the key, or the default turned into text when the key is absent.
    static QString ReadSetting(const QString &key, const QVariant &defaultValue);
    // Stores the text under the key, replacing any earlier value.
    static void WriteSetting(const QString &key, const QString &value);

    // A stored yes/no value: "True"/"False" in any letter case, or a decimal number (0 is no,
    // anything else yes). Anything else reads as no.
    static bool parseYesNo(const QString &text);
    // The text a yes/no value is written as.
    static QString yesNoText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

    // The file behind the store (for diagnostics and tests).
    static QString filePath();

    // Sees every write after it reached the file; for tests of the write order.
    static void setWriteObserver(std::function<void(const QString &key, const QString &value)> observer);
};

} // namespace app
