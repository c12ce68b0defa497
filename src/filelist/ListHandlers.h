#pragma once

namespace platform {
class Prompts;
class EventPump;
} // namespace platform

namespace filelist {

class FileList;

// Removes the selected row (double-click, Delete key). Every step is quiet: with no selected row
// nothing happens and nothing is shown.
void removeSelectedRow(FileList &list);

// The list's key handler for a Qt key code: Delete removes the selected row whatever the modifiers;
// returns true when the key was handled here, false when the list's own handling should have it.
//
//     if (!filelist::handleKeyDown(m_fileList, event->key())) QTreeView::keyPressEvent(event);
bool handleKeyDown(FileList &list, int key);

// "Clear List": removes every row, without a question. A failure shows the error box of
// PushButton6_Click.
void clearList(FileList &list, platform::Prompts &prompts, const platform::EventPump *pump = nullptr);

// "Move Up" / "Move Down": moves the selected row one place; the moved row stays selected, is
// scrolled into view and the list gets the focus. Every step is quiet.
void moveSelectedUp(FileList &list);
void moveSelectedDown(FileList &list);

} // namespace filelist
