#pragma once

#include "platform/Shell.h"
#include <QStringList>

namespace platform {

// Records what would have been opened; for tests.
class RecordingShell final : public Shell
{
public:
    void openUrl(const QString &url) override { urls.append(url); }
    void openFolder(const QString &path) override { folders.append(path); }
    bool openFile(const QString &path) override
    {
        files.append(path);
        return hasFileHandler;
    }

    QStringList urls;
    QStringList folders;
    QStringList files;
    bool hasFileHandler = true; // what openFile answers
};

} // namespace platform
