#pragma once

#include "app/Form1.h"
#include "app/SettingsStore.h"
#include "automation/ClassRegistry.h"
#include "automation/Object.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Shell.h"
#include "servers/sheet/SheetApplication.h"
#include "servers/sheet/ResultWindow.h"
#include "servers/sheet/SheetServer.h"
#include "servers/word/content/ContentText.h"
#include "servers/word/reader/FileReader.h"
#include "servers/word/WordServer.h"
#include "support/FakeClock.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompts.h"
#include "support/ScriptedRandom.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

// The main window with both real servers behind it, as the program runs them, and ways to look
// into what an import left in the spreadsheet server.
struct ImportFixture
{
    enum class Mode { OneSheet = 5, SheetPerDocument = 6, TextAndPictures = 8 };

    ImportFixture()
    {
        QFile::remove(app::SettingsStore::filePath());
        servers::word::registerWordServer(registry);
        servers::sheet::registerSheetServer(registry, servers::sheet::resultWindows());
        random.values = { 0.5 };
        form = std::make_unique<app::Form1>(
            app::Form1Dependencies { prompts, shell, random, clock, registry, programFolder.path() });
    }

    // The result windows outlive a run on purpose (the user closes them); a test closes them itself.
    ~ImportFixture()
    {
        form.reset();
        for (QWidget *window : QApplication::topLevelWidgets())
            window->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ImportFixture(const ImportFixture &) = delete;
    ImportFixture &operator=(const ImportFixture &) = delete;

    // Runs PushButton2 over the paths in the chosen mode, splitting by tab (so table cells become
    // columns); the error boxes are in prompts.messages().
    void run(const QStringList &paths, Mode mode)
    {
        form->fileList().clear();
        form->fileList().appendAll(paths);
        form->option(7)->setChecked(true);
        form->option(static_cast<int>(mode))->setChecked(true);
        form->PushButton2_Click();
    }

    // The running spreadsheet server that holds the result.
    std::shared_ptr<servers::sheet::SheetApplication> result()
    {
        return std::dynamic_pointer_cast<servers::sheet::SheetApplication>(
            registry.getObject(QStringLiteral("Excel.Application")));
    }

    // Every non-empty cell of every sheet of the active workbook, row by row, read through the
    // automation members a script would use.
    QStringList resultCells()
    {
        using automation::Variant;
        QStringList cells;
        const automation::ObjectPtr workbook
            = registry.getObject(QStringLiteral("Excel.Application"))->get(QStringLiteral("ActiveWorkbook")).toObject();
        const automation::ObjectPtr sheets = workbook->get(QStringLiteral("Worksheets")).toObject();
        const int count = sheets->get(QStringLiteral("Count")).toInt();
        for (int s = 1; s <= count; ++s) {
            const automation::ObjectPtr sheet = sheets->get(QStringLiteral("Item"), { Variant(s) }).toObject();
            const automation::ObjectPtr used = sheet->get(QStringLiteral("UsedRange")).toObject();
            const int top = used->get(QStringLiteral("Row")).toInt();
            const int left = used->get(QStringLiteral("Column")).toInt();
            const int rows = used->get(QStringLiteral("Rows")).toObject()->get(QStringLiteral("Count")).toInt();
            const int columns = used->get(QStringLiteral("Columns")).toObject()->get(QStringLiteral("Count")).toInt();
            for (int r = top; r < top + rows; ++r) {
                for (int c = left; c < left + columns; ++c) {
                    const QString text = sheet->get(QStringLiteral("Cells"), { Variant(r), Variant(c) })
                                             .toObject()
                                             ->get(QStringLiteral("Value"))
                                             .toString();
                    if (!text.isEmpty())
                        cells.append(text);
                }
            }
        }
        return cells;
    }

    QTemporaryDir programFolder;
    platform::ScriptedPrompts prompts;
    platform::RecordingShell shell;
    platform::ScriptedRandom random;
    platform::FakeClock clock;
    automation::ClassRegistry registry;
    std::unique_ptr<app::Form1> form;
};

// The cells a document must give when its text is split at tabs and line ends: every paragraph and
// every table cell in order, empty ones left out.
inline QStringList expectedCells(const QString &path)
{
    const servers::word::ReadResult read = servers::word::readDocument(path);
    QStringList cells;
    if (!read)
        return cells;
    const QString text = servers::word::documentText(read.content);
    for (const QString &cell : text.split(QRegularExpression(QStringLiteral("[\t\r\n]")), Qt::SkipEmptyParts))
        cells.append(cell);
    return cells;
}

// The cells a pasted document's content must give: every non-empty cell of every row, in order.
inline QStringList expectedContentCells(const QString &path)
{
    const servers::word::ReadResult read = servers::word::readDocument(path);
    QStringList cells;
    for (const platform::ContentRow &row : read.content.rows) {
        for (const QString &cell : row.cells) {
            if (!cell.isEmpty())
                cells.append(cell);
        }
    }
    return cells;
}

// The description line of an error box (the text before the handler and statement line).
inline QString descriptionOf(const QString &boxText)
{
    return boxText.section(QStringLiteral("\r\n"), 0, 0);
}

// The statement number an error box names, or -1.
inline int statementOf(const QString &boxText)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("at line (\\d+)")).match(boxText);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}
