#include "gathering/AddFolder.h"
#include "gathering/GatheringHandlers.h"

#include "filelist/FileList.h"
#include "platform/EventPump.h"
#include "platform/FileNames.h"

#include <QMimeData>
#include <QUrl>

namespace gathering {

namespace {

// The local paths of the drag data, in the order of the source. A uri-list may carry other
// schemes and, in Qt 6.4, its "#" comment lines; neither is a file.
QStringList localPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        // The path's own bytes: a name that is not UTF-8 comes percent-encoded byte by byte.
        if (url.host().isEmpty())
            paths.append(
                platform::pathFromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())));
        else
            paths.append(url.toLocalFile());
    }
    return paths;
}

// Every file of the folder's tree, except names beginning with "~", folder by folder.
void appendTree(filelist::FileList &list, QString folder, platform::EventPump &pump, BusyIndicator *busy)
{
    const BusyScope working(busy);
    // Some sources end a folder's path with its separator; the rows must not get a doubled one.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    FolderList folders { folder + QLatin1Char('/') };
    try {
        AddFolder::CollectSubfolders(folders, true, pump);
    } catch (const ScanError &) {
        // A drop has no error box: an unreadable folder in the tree leaves the dropped folder alone
        // to be listed, as the folder button does after its error box.
    }
    for (const QString &entry : std::as_const(folders)) {
        if (pump.stopRequested())
            return;
        const QString path = entry.chopped(1);
        const NameList names = AddFolder::ListFolderFiles(path, QStringLiteral("*.*"));
        QStringList rows;
        rows.reserve(names.upperBound());
        for (const QString &name : names) {
            if (!name.startsWith(QLatin1Char('~')))
                rows.append(path + QLatin1Char('/') + name);
        }
        list.appendAll(rows);
        // The rows of each folder show as they come.
        pump.serviceOnce();
    }
}

// A folder counts as one when a listing of its parent would find it (so not a hidden one) and it is
// a directory; anything else, a hidden folder included, is a row like a file.
bool isListedFolder(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return !name.startsWith(QLatin1Char('.')) && platform::isDirectory(path);
}

} // namespace

bool acceptsDrop(const QMimeData *data)
{
    return !localPaths(data).isEmpty();
}

void dropFiles(filelist::FileList &list, const QMimeData *data, platform::EventPump &pump, BusyIndicator *busy)
{
    addDroppedPaths(list, localPaths(data), pump, busy);
}

void addDroppedPaths(filelist::FileList &list, const QStringList &paths, platform::EventPump &pump, BusyIndicator *busy)
{
    // Strictly one entry after the other, each folder with a scan of its own.
    for (const QString &path : paths) {
        if (pump.stopRequested())
            return;
        if (isListedFolder(path))
            appendTree(list, path, pump, busy);
        else
            list.append(path);
    }
}

} // namespace gathering
