#pragma once

#include "platform/Shell.h"

namespace platform {

// The desktop's own handlers (QDesktopServices).
class DesktopShell final : public Shell
{
public:
    void openUrl(const QString &url) override;
    void openFolder(const QString &path) override;
    // Through xdg-open, after asking xdg-mime whether a program is registered for the file's type.
    bool openFile(const QString &path) override;
};

} // namespace platform
