/*
 * Expands the command-line paths into one document list in their given order. A path that is not a
 * directory is kept as given. A folder is first widened to its subfolders through
 * gathering::AddFolder, and then the files matching the extension pattern are listed for each of
 * those folders. A scan failure is added to `problems`, and the folders already in the list are
 * still searched.
 */
#include "cli/DocumentPaths.h"

#include "gathering/AddFolder.h"
#include "platform/FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace cli {

QStringList gatherDocuments(
    const QStringList &paths, const QString &extension, platform::EventPump &pump, QStringList &problems)
{
    QStringList documents;
    const QString pattern = QStringLiteral("*.") + extension;
    for (const QString &path : paths) {
        // Anything that is not a directory is passed on unchecked, without testing that it exists.
        if (!platform::isDirectory(path)) {
            documents.append(path);
            continue;
        }
        QString top = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        // Each folder entry carries a trailing separator; the root already ends in one, so it is
        // not doubled.
        gathering::FolderList folders { top == QLatin1String("/") ? top : top + QLatin1Char('/') };
        try {
            gathering::AddFolder::CollectSubfolders(folders, true, pump);
        } catch (const gathering::ScanError &error) {
            problems.append(QStringLiteral("%1: %2").arg(path, QString::fromUtf8(error.what())));
        }
        for (const QString &folder : folders) {
            // Drops the trailing separator before listing; for the root "/" this leaves an empty
            // string, and the join below gives "/name".
            const QString bare = folder.chopped(1);
            const gathering::NameList names = gathering::AddFolder::ListFolderFiles(bare, pattern);
            for (const QString &name : names) {
                // Office's lock and temporary files.
                if (name.startsWith(QLatin1Char('~')))
                    continue;
                documents.append(gathering::AddFolder::RepairRootSeparator(bare + QLatin1Char('/') + name));
            }
        }
    }
    return documents;
}

} // namespace cli
