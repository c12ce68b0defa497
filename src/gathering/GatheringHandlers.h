#pragma once

#include "gathering/BusyIndicator.h"

#include <QString>
#include <QStringList>

class QMimeData;

namespace filelist {
class FileList;
}

namespace platform {
class EventPump;
class Prompts;
class Shell;
class WindowPointer;
} // namespace platform

// The four ways in which document paths enter the file list. Each appends rows at the end of the
// list; none checks for duplicates, existence or extension.
namespace gathering {

// "Add Word File(s)": the file-open dialog; the chosen files are appended in the dialog's order.
// Failures show the error box of PushButton1_Click.
void addWordFiles(filelist::FileList &list, platform::Prompts &prompts, const platform::EventPump *pump = nullptr);

// "Add All File(s) In Folder": asks for an extension and a folder, then appends every matching file
// of that folder's tree, folder by folder, except names beginning with "~". Shows the hourglass and
// the busy indicator while it scans, and services the event loop after each folder's rows, so the
// list is seen growing. Failures show the error box of PushButton4_Click.
//
//     gathering::addAllFilesInFolder(m_fileList, *m_prompts, m_pointer, m_pump, &m_busy);
void addAllFilesInFolder(filelist::FileList &list, platform::Prompts &prompts, platform::WindowPointer &pointer,
    platform::EventPump &pump, BusyIndicator *busy = nullptr);

// True when the dragged data carries local files or folders; anything else must be refused.
bool acceptsDrop(const QMimeData *data);

// Appends the dropped entries in order: a folder adds every file of its tree except names beginning
// with "~", anything else is appended as it is. Data without local files adds nothing.
void dropFiles(
    filelist::FileList &list, const QMimeData *data, platform::EventPump &pump, BusyIndicator *busy = nullptr);

// The work of a drop on paths given in order: a folder (one a listing shows, so not a hidden one)
// adds every file of its tree except names beginning with "~", with the busy indicator on while it
// is scanned; anything else is appended as it is.
void addDroppedPaths(
    filelist::FileList &list, const QStringList &paths, platform::EventPump &pump, BusyIndicator *busy = nullptr);

// "Load Sample/Example Files": appends every file of the Samples folder in the program folder, then
// offers to open that folder. Failures show the error box of PushButton7_Click.
void loadSampleFiles(filelist::FileList &list, platform::Prompts &prompts, platform::Shell &shell,
    const QString &programFolder, const platform::EventPump *pump = nullptr);

} // namespace gathering
