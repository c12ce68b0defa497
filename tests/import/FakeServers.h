#pragma once

// Stand-ins for "Word.Application" and "Excel.Application" that answer the members the import
// calls and record what happened, so that runs are checked without the real servers.

#include "automation/ClassRegistry.h"
#include "automation/Object.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace fakes {

using Grid = QList<QStringList>;

struct FakeSheet
{
    QString name;
    Grid rows;
    int selectedRow = 0; // 0-based, where the next paste goes
};

struct FakeBook
{
    std::vector<std::shared_ptr<FakeSheet>> sheets;
    int active = 0;
};

struct FakeExcelState
{
    bool visible = false;
    bool quit = false;
    bool displayAlerts = true;
    std::vector<std::shared_ptr<FakeBook>> books;
    int active = -1;
    QStringList calls;
};

// Everything the fakes share: the documents, the clipboard and the record of what happened.
struct FakeWorld
{
    QHash<QString, QString> documents; // path -> text of the whole range
    QSet<QString> unreadable; // paths whose Open fails
    Grid clipboard;
    QStringList stagedTexts; // the content of every file opened as delimited text
    QList<QVariantList> openArguments;
    int wordStarted = 0;
    int wordQuit = 0;
    QStringList wordOpened;
    std::vector<std::shared_ptr<FakeExcelState>> excels; // in order of creation
    std::function<void(const QString &path)> onWordOpen;

    // Registers both fakes with the registry.
    void registerWith(automation::ClassRegistry &registry);
    // Lines of text split at CR, LF or CRLF, cells at the split character.
    static Grid split(const QString &text, QChar delimiter);
};

} // namespace fakes
