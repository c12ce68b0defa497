#pragma once

#include "gathering/NameList.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace platform {
class EventPump;
class Prompts;
} // namespace platform

namespace gathering {

// A folder could not be read while its sub-folders were collected.
class ScanError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Folder paths, each ending in one "/". Only ever appended to; may hold a folder twice.
using FolderList = QStringList;

// The folder scan: choosing a folder, collecting the folders below it and listing matching files.
namespace AddFolder {

// Shows the folder dialog with the prompt; returns the chosen folder without a trailing "/" (the root
// stays "/"), or the empty string when the user cancels.
QString BrowseForFolder(platform::Prompts &prompts, const QString &prompt);

// Appends every folder below the folders in the list, level by level: all direct sub-folders (grouped
// by parent in list order, each group in name order), then the next level down, and so on; with
// recurse false only the direct sub-folders. Hidden folders (name starting with ".") are not entered;
// a folder already entered in this scan (a link loop) is never entered again. Names that are not
// valid UTF-8 are carried as platform::pathFromBytes makes them. The event loop is serviced before
// each folder's first entry, for every entry and for every collected folder; the scan ends early,
// appending nothing more, once a stop is requested. Throws ScanError when a folder cannot be read;
// the list then holds only what it held before.
void CollectSubfolders(FolderList &folders, bool recurse, platform::EventPump &pump);

// The names of the folder's files (not folders; hidden files included) that match the wildcard
// pattern, in case-insensitive name order. Never fails: an unreadable or missing folder yields none.
NameList ListFolderFiles(const QString &folder, const QString &pattern);

// Collapses the doubled separator that joining the root folder "/" with "/" and a name produces.
QString RepairRootSeparator(const QString &path);

} // namespace AddFolder

} // namespace gathering
