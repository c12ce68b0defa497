/*
 * Deletes a file by path, ignoring an empty path and the outcome of the removal.
 */
#include "import/Main.h"

#include <QFile>

namespace Main {

void DeleteFileQuietly(const QString &path)
{
    if (path.isEmpty())
        return;
    QFile::remove(path);
}

} // namespace Main
