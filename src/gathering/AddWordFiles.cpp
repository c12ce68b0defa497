#include "gathering/AddFolder.h"
#include "gathering/CommonDialog1.h"
#include "gathering/GatheringHandlers.h"

#include "filelist/FileList.h"
#include "platform/StatementGuard.h"

namespace gathering {

void addWordFiles(filelist::FileList &list, platform::Prompts &prompts, const platform::EventPump *pump)
{
    platform::StatementGuard guard(prompts, QStringLiteral("PushButton1_Click"), pump);
    CommonDialog1 dialog(prompts);
    QStringList parts;

    // An empty name before showing means a cancelled dialog can be told apart.
    guard.run(100, [&] { dialog.setFileName(QString()); });
    // Read-only box ticked, several files at once, explorer style, long names.
    guard.run(102, [&] { dialog.setFlags(0x280201); });
    guard.run(
        104, [&] { dialog.setDialogTitle(QStringLiteral("Add File(s) - Use Ctrl & Shift to select multiple files")); });
    guard.run(106, [&] { dialog.setFilter(QStringLiteral("Word Documents (*.doc)|*.doc|All Files (*.*)|*.*")); });
    guard.run(108, [&] { dialog.showOpen(); });
    if (guard.test(110, [&] { return dialog.fileName().isEmpty(); }))
        return;
    guard.run(112, [&] { parts = dialog.fileName().split(QChar(0)); });
    if (guard.test(114, [&] { return parts.size() == 1; })) {
        // A single choice is already a full path.
        guard.run(116, [&] { list.append(parts.first()); });
        return;
    }
    guard.run(118, [&] {
        for (qsizetype i = 1; i < parts.size(); ++i)
            list.append(AddFolder::RepairRootSeparator(parts.first() + QLatin1Char('/') + parts.at(i)));
    });
}

} // namespace gathering
