#include "filelist/ListHandlers.h"

#include "filelist/FileList.h"
#include "platform/StatementGuard.h"

#include <Qt>

#include <exception>

namespace filelist {

namespace {

// The small list handlers pass over any failing step without a word and go on with the next one;
// nothing is undone.
template<typename Step> void quietly(Step step)
{
    try {
        step();
    } catch (const std::exception &) { }
}

} // namespace

void removeSelectedRow(FileList &list)
{
    int position = 0;
    quietly([&] { position = list.selectedPosition(); });
    quietly([&] { list.remove(position); });
}

bool handleKeyDown(FileList &list, int key)
{
    if (key != Qt::Key_Delete)
        return false;
    removeSelectedRow(list);
    return true;
}

void clearList(FileList &list, platform::Prompts &prompts, const platform::EventPump *pump)
{
    platform::StatementGuard guard(prompts, QStringLiteral("PushButton6_Click"), pump);
    guard.run(100, [&] { list.clear(); });
}

void moveSelectedUp(FileList &list)
{
    int p = 0;
    quietly([&] { p = list.selectedPosition(); });
    if (p < 2) {
        quietly([&] { list.focus(); });
        return;
    }
    // The move inserts a copy of the row's text above and removes the old row: a row is only its text.
    quietly([&] { list.insert(p - 1, list.selectedText()); });
    quietly([&] { list.remove(p + 1); });
    quietly([&] { list.select(p - 1); });
    quietly([&] { list.scrollIntoView(p - 1); });
    quietly([&] { list.focus(); });
}

void moveSelectedDown(FileList &list)
{
    int p = 0;
    quietly([&] { p = list.selectedPosition(); });
    int rows = 0;
    quietly([&] { rows = list.count(); });
    if (p >= rows) {
        quietly([&] { list.focus(); });
        return;
    }
    // With no selected row p stays 0: the insert and the removal fail and are passed over, and the
    // top row ends up selected.
    quietly([&] { list.insert(p + 2, list.selectedText()); });
    quietly([&] { list.remove(p); });
    quietly([&] { list.select(p + 1); });
    quietly([&] { list.scrollIntoView(p + 1); });
    quietly([&] { list.focus(); });
}

} // namespace filelist
