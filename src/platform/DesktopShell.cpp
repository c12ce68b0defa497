#include "platform/DesktopShell.h"

#include <QDesktopServices>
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

} // namespace platform
