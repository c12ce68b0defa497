#include "platform/DesktopShell.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

namespace platform {

void DesktopShell::openUrl(const QString &url)
{
    QDesktopServices::openUrl(QUrl(url));
}

void DesktopShell::openFolder(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopShell::openFile(const QString &path)
{
    // xdg-open with no program registered falls back to guesses (a browser, or nothing at all)
    // and tells nobody: ask first. Without xdg-mime the answer is left to xdg-open.
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), { QStringLiteral("query"), QStringLiteral("default"), type });
    if (query.waitForFinished(5000) && query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
        && query.readAllStandardOutput().trimmed().isEmpty())
        return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), { path });
}

} // namespace platform
