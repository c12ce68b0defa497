#include "gathering/AddFolder.h"
#include "gathering/GatheringHandlers.h"

#include "filelist/FileList.h"
#include "platform/EventPump.h"
#include "platform/StatementGuard.h"
#include "platform/WindowPointer.h"

#include <optional>

namespace gathering {

void addAllFilesInFolder(filelist::FileList &list, platform::Prompts &prompts, platform::WindowPointer &pointer,
    platform::EventPump &pump, BusyIndicator *busy)
{
    platform::StatementGuard guard(prompts, QStringLiteral("PushButton4_Click"), &pump);
    QString extension;
    QString chosen;
    FolderList folders;
    // Set for the scan; its end restores the default pointer and the resting progress bar on every
    // way out.
    std::optional<platform::HourglassScope> hourglass;
    std::optional<BusyScope> working;

    guard.run(100, [&] {
        extension
            = prompts.inputBox(QStringLiteral("Enter file extension to load:\r\r(* for all files, txt for all txt "
                                              "files, doc for all doc files, etc.)"),
                QLatin1String(platform::kProgramTitle), QStringLiteral("doc"));
    });
    if (guard.test(102, [&] { return extension.isEmpty(); }))
        return;
    guard.run(104, [&] { chosen = AddFolder::BrowseForFolder(prompts, QStringLiteral("Please select folder:")); });
    if (guard.test(106, [&] { return chosen.isEmpty(); }))
        return;
    guard.run(108, [&] {
        hourglass.emplace(pointer);
        working.emplace(busy);
    });
    // The root "/" gets a doubled separator here; every path built below is repaired.
    guard.run(110, [&] { folders.append(chosen + QLatin1Char('/')); });
    guard.run(112, [&] { AddFolder::CollectSubfolders(folders, true, pump); });
    // The answer is taken as typed: "*" lists every file, wildcards in it act as wildcards.
    const QString pattern = QStringLiteral("*.") + extension;
    for (qsizetype i = 0; i < folders.size() && !guard.stopped(); ++i) {
        QString folder;
        NameList names;
        guard.run(114, [&] { folder = folders.at(i).chopped(1); });
        guard.run(116, [&] { names = AddFolder::ListFolderFiles(folder, pattern); });
        guard.run(118, [&] {
            // Nothing services the event loop while a folder's rows are built, so one batch per
            // folder looks the same to the user as one row at a time.
            QStringList rows;
            rows.reserve(names.upperBound());
            for (int n = 1; n <= names.upperBound(); ++n) {
                const QString name = names.at(n);
                // Office's lock and temporary files.
                if (name.startsWith(QLatin1Char('~')))
                    continue;
                rows.append(AddFolder::RepairRootSeparator(folder + QLatin1Char('/') + name));
            }
            list.appendAll(rows);
            // The rows of each folder show as they come.
            pump.serviceOnce();
        });
    }
    guard.run(120, [&] {
        working.reset();
        hourglass.reset();
    });
}

} // namespace gathering
