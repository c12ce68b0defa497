/*
 * Appends every file of the program's Samples folder to the list and then offers to open that
 * folder. Each step runs through the guard under its own step number, in order: listing,
 * appending, asking, opening.
 */
#include "gathering/AddFolder.h"
#include "gathering/GatheringHandlers.h"

#include "filelist/FileList.h"
#include "platform/Shell.h"
#include "platform/StatementGuard.h"

namespace gathering {

void loadSampleFiles(filelist::FileList &list, platform::Prompts &prompts, platform::Shell &shell,
    const QString &programFolder, const platform::EventPump *pump)
{
    platform::StatementGuard guard(prompts, QStringLiteral("PushButton7_Click"), pump);
    // The trailing "/" lets rows be joined by plain concatenation; the listing itself is given the
    // path without it.
    const QString samples = programFolder + QStringLiteral("/Samples/");
    NameList names;
    // Starting at No means the folder is opened only when the box actually returned Yes.
    auto answer = platform::Prompts::Answer::No;

    guard.run(100,
        [&] { names = AddFolder::ListFolderFiles(programFolder + QStringLiteral("/Samples"), QStringLiteral("*.*")); });
    // Every file counts as a sample, whatever its name.
    guard.run(102, [&] {
        // All rows are gathered first and handed to the list in one appendAll call.
        QStringList rows;
        for (const QString &name : names)
            rows.append(samples + name);
        list.appendAll(rows);
    });
    // Asked even when no sample was found.
    guard.run(104, [&] {
        answer = prompts.messageBox(
            QStringLiteral("Would you like this software to open the folder where these sample "
                           "files are stored (so that you can view them before working with them)?"),
            platform::Prompts::Buttons::YesNo, platform::Prompts::Icon::None, QLatin1String(platform::kProgramTitle));
    });
    if (guard.test(106, [&] { return answer == platform::Prompts::Answer::Yes; }))
        guard.run(108, [&] { shell.openFolder(samples); });
}

} // namespace gathering
