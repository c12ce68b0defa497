#include "gathering/AddFolder.h"

#include "gathering/WildcardPattern.h"
#include "platform/EventPump.h"
#include "platform/FileNames.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace gathering::AddFolder {

namespace {

struct Entry
{
    QString name;
    unsigned char type = DT_UNKNOWN;
};

// One open directory; each enumeration holds its own, so a nested scan started from the event loop
// cannot disturb the scan it interrupted.
class Directory final
{
public:
    explicit Directory(const QString &path)
        : m_dir(opendir(platform::pathToBytes(path).constData()))
    { }
    ~Directory()
    {
        if (m_dir)
            closedir(m_dir);
    }
    Directory(const Directory &) = delete;
    Directory &operator=(const Directory &) = delete;

    bool isOpen() const { return m_dir != nullptr; }

    // Every entry but "." and ".."; a name that is not valid UTF-8 is carried with its bytes
    // escaped, so it is listed and opened like any other. False when reading failed, with errno set.
    bool readAll(std::vector<Entry> &entries)
    {
        for (;;) {
            errno = 0;
            const dirent *entry = readdir(m_dir);
            if (!entry)
                return errno == 0;
            const char *raw = entry->d_name;
            if (raw[0] == '.' && (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0')))
                continue;
            entries.push_back(Entry { platform::pathFromBytes(raw), entry->d_type });
        }
    }

    // stat of an entry, following links; false when it cannot be examined (e.g. a dangling link).
    bool stat(const QString &name, struct stat &info) const
    {
        return fstatat(dirfd(m_dir), platform::pathToBytes(name).constData(), &info, 0) == 0;
    }

private:
    DIR *m_dir;
};

bool lessByName(const Entry &a, const Entry &b)
{
    const int order = QString::compare(a.name, b.name, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a.name < b.name;
}

void sortByName(std::vector<Entry> &entries)
{
    std::sort(entries.begin(), entries.end(), lessByName);
}

QString describeFailure(const QString &folder, int error)
{
    return QStringLiteral("Cannot read the folder \"%1\": %2.")
        .arg(folder, QString::fromLocal8Bit(std::strerror(error)));
}

using FolderId = std::pair<dev_t, ino_t>;

// What one scan has met: a folder is collected once and entered once, so link loops end.
struct Visited
{
    std::set<FolderId> collected;
    std::set<FolderId> entered;
};

// Enumerates one folder and appends its visible sub-folders to `found`; false when a stop was requested.
bool collectFrom(const QString &folder, Visited &visited, QStringList &found, platform::EventPump &pump)
{
    struct stat self = {};
    if (::stat(platform::pathToBytes(folder).constData(), &self) == 0) {
        const FolderId id { self.st_dev, self.st_ino };
        // Named twice by the caller: its folders are already collected.
        if (!visited.entered.insert(id).second)
            return true;
        visited.collected.insert(id);
    }
    Directory dir(folder);
    if (!dir.isOpen())
        throw ScanError(describeFailure(folder, errno).toStdString());
    std::vector<Entry> entries;
    if (!dir.readAll(entries))
        throw ScanError(describeFailure(folder, errno).toStdString());
    sortByName(entries);

    pump.serviceOnce();
    if (pump.stopRequested())
        return false;
    for (const Entry &entry : entries) {
        pump.serviceOnce();
        if (pump.stopRequested())
            return false;
        if (entry.name.startsWith(QLatin1Char('.')))
            continue;
        if (entry.type != DT_DIR && entry.type != DT_LNK && entry.type != DT_UNKNOWN)
            continue;
        struct stat info = {};
        if (!dir.stat(entry.name, info) || !S_ISDIR(info.st_mode))
            continue;
        // A link to a folder met before (an ancestor, a sibling) is not followed again.
        if (!visited.collected.insert({ info.st_dev, info.st_ino }).second)
            continue;
        found.append(folder + entry.name + QLatin1Char('/'));
    }
    return true;
}

} // namespace

QString BrowseForFolder(platform::Prompts &prompts, const QString &prompt)
{
    QString folder = prompts.browseForFolder(prompt);
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

void CollectSubfolders(FolderList &folders, bool recurse, platform::EventPump &pump)
{
    Visited visited;
    QStringList collected;
    QStringList level = folders;
    // Level by level: a folder's own enumeration ends before any of its sub-folders is read.
    while (!level.isEmpty()) {
        QStringList next;
        for (const QString &folder : std::as_const(level)) {
            if (!collectFrom(folder, visited, next, pump))
                return;
        }
        collected += next;
        if (!recurse)
            break;
        level = std::move(next);
    }
    for (const QString &folder : std::as_const(collected)) {
        pump.serviceOnce();
        if (pump.stopRequested())
            return;
        folders.append(folder);
    }
}

NameList ListFolderFiles(const QString &folder, const QString &pattern)
{
    QStringList names;
    try {
        QString path = folder;
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        Directory dir(path);
        if (!dir.isOpen())
            return NameList();
        std::vector<Entry> entries;
        // A read failure part-way keeps what was read so far.
        dir.readAll(entries);
        const WildcardPattern wildcard(pattern);
        std::vector<Entry> files;
        for (Entry &entry : entries) {
            if (!wildcard.matches(entry.name))
                continue;
            if (entry.type == DT_DIR)
                continue;
            if (entry.type == DT_LNK || entry.type == DT_UNKNOWN) {
                struct stat info = {};
                if (dir.stat(entry.name, info) && S_ISDIR(info.st_mode))
                    continue;
            }
            files.push_back(std::move(entry));
        }
        sortByName(files);
        names.reserve(qsizetype(files.size()));
        for (Entry &entry : files)
            names.append(std::move(entry.name));
    } catch (...) {
        // Listing never fails: whatever was gathered is the answer.
    }
    return NameList(std::move(names));
}

QString RepairRootSeparator(const QString &path)
{
    if (path.startsWith(QLatin1String("//")))
        return path.mid(1);
    return path;
}

} // namespace gathering::AddFolder
