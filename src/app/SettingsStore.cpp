#include "app/SettingsStore.h"

#include <QSettings>

namespace app {

namespace {

constexpr const char *kOrganisation = "Velmora";
constexpr const char *kSection = "Paragrid";

QSettings openStore()
{
    return QSettings(
        QSettings::IniFormat, QSettings::UserScope, QLatin1String(kOrganisation), QLatin1String(kOrganisation));
}

std::function<void(const QString &, const QString &)> &writeObserver()
{
    static std::function<void(const QString &, const QString &)> observer;
    return observer;
}

QString sectionKey(const QString &key)
{
    return QLatin1String(kSection) + QLatin1Char('/') + key;
}

} // namespace

QString SettingsStore::ReadSetting(const QString &key, const QVariant &defaultValue)
{
    // A fresh QSettings for every read: Qt caches a store per object, and the file may have been
    // changed by another instance of the program since.
    QSettings settings = openStore();
    settings.setFallbacksEnabled(false);
    const QVariant value = settings.status() == QSettings::NoError ? settings.value(sectionKey(key)) : QVariant();
    if (!value.isValid())
        return defaultValue.toString();
    // An INI value written by hand with commas reads back as a list; keep it as the text it was.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

void SettingsStore::WriteSetting(const QString &key, const QString &value)
{
    QSettings settings = openStore();
    settings.setFallbacksEnabled(false);
    settings.setValue(sectionKey(key), value);
    settings.sync();
    if (writeObserver())
        writeObserver()(key, value);
}

void SettingsStore::setWriteObserver(std::function<void(const QString &, const QString &)> observer)
{
    writeObserver() = std::move(observer);
}

bool SettingsStore::parseYesNo(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    return ok && number != 0.0;
}

QString SettingsStore::filePath()
{
    return openStore().fileName();
}

} // namespace app
