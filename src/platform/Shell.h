#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Opening things with the desktop: a web page, a folder in the file manager.
class Shell
{
public:
    virtual ~Shell() = default;
    // Opens the address in the user's browser; the outcome is not waited for.
    virtual void openUrl(const QString &url) = 0;
    // Opens the folder in the file manager; the outcome is not waited for.
    virtual void openFolder(const QString &path) = 0;
    // Opens the file with the desktop's program for its type; false when the desktop has no program
    // registered for it or none could be started.
    virtual bool openFile(const QString &path) = 0;
};

} // namespace platform
