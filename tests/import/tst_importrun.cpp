/*
 * Drives whole import runs against the fake word-processor and spreadsheet servers and checks what
 * each run leaves behind: the message boxes, the progress values sent to the host, the texts
 * staged as delimited files, the sheets built, and which instances started, quit or stayed
 * visible. Each test builds a Bench, fills the host's rows and the fake world's documents, and may
 * script prompt answers, random values or event-pump callbacks before calling run. The pump's
 * onService hook changes state in the middle of a run: it removes a row, ticks an option, stops
 * the run or starts a second one. TEMP points at a private folder so that leftover staged files
 * can be counted.
 */
#include "FakeHost.h"
#include "FakeServers.h"

#include "import/ImportRun.h"
#include "import/Staging.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/Random.h"
#include "platform/StatementGuard.h"
#include "platform/WindowPointer.h"
#include "support/FakeClock.h"
#include "support/RecordingPointer.h"
#include "support/ScriptedPrompts.h"
#include "support/ScriptedRandom.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The marker the run puts between cells when it splits a line; the expected staged texts are built
// from it, and the open call passes it as the delimiter.
const QString M = QString(importing::kSplitMarker);

// One run's surroundings: fake servers, a scripted window and a private temporary folder.
struct Bench
{
    // The members are built before this body runs, so the fakes register with a fresh registry and
    // TEMP points at this bench's own folder; staged files written during a run land where
    // leftoverFiles looks.
    Bench()
    {
        world.registerWith(registry);
        qputenv("TEMP", QFile::encodeName(temp.path()));
    }
    // Only unsets TEMP; the folder itself goes with the QTemporaryDir member, which is declared
    // first and so destroyed last.
    ~Bench() { qunsetenv("TEMP"); }

    void run()
    {
        // Each call makes a new ImportRun on this bench's shared fakes, so a run started from a
        // pump callback has its own run state but the same world, registry and prompts.
        importing::ImportRun(importing::ImportEnvironment { host, prompts, pointer, pump, registry, random, clock })
            .run();
    }
    // Lists only files, not folders, in the private TEMP folder; an empty list after a run means
    // every staged text file was removed.
    QStringList leftoverFiles() const { return QDir(temp.path()).entryList(QDir::Files); }
    // Instances are in order of creation; at throws std::out_of_range when fewer than i+1 exist.
    std::shared_ptr<fakes::FakeExcelState> excel(int i) const { return world.excels.at(static_cast<size_t>(i)); }
    // Text of the i-th message box, in the order the run showed them.
    QString box(int i) const { return prompts.messages().at(i).text; }

    QTemporaryDir temp;
    automation::ClassRegistry registry;
    fakes::FakeWorld world;
    FakeHost host;
    platform::ScriptedPrompts prompts;
    platform::RecordingPointer pointer;
    platform::CountingEventPump pump;
    platform::ScriptedRandom random;
    platform::FakeClock clock;
};

// Expected error-box text for a document that cannot be opened, built with platform::errorBoxText,
// so only the path and the statement number vary between cases.
QString failureBox(const QString &path, int statement)
{
    return platform::errorBoxText(QStringLiteral("Cannot open \"%1\": the file is damaged.").arg(path),
        QStringLiteral("PushButton2_Click"), statement);
}

} // namespace

class ImportRunTest final : public QObject
{
    Q_OBJECT

private slots:
    void emptyList_saysNoFilesAndStartsNothing();
    void runningSpreadsheet_no_importsNothing();
    void runningSpreadsheet_yes_sheetModeAddsToRunningWorkbook();
    void oneSheet_stacksTextsAndShowsProgress();
    void sheetPerDocument_namesSheetsInOrder();
    void sheetPerDocument_formatChangeAppliesToLaterDocuments();
    void textAndPictures_pastesEveryDocumentWithoutProgress();
    void unreadableDocument_reportedOnceOthersImported_data();
    void unreadableDocument_reportedOnceOthersImported();
    void rowGoneDuringRun_notImportedTwice();
    void windowClosedDuringRun_stopsWithoutBoxes_data();
    void windowClosedDuringRun_stopsWithoutBoxes();
    void secondPressDuringRun_runsIndependently();
};

// With no rows the run shows a single plain OK box titled Paragrid and starts no server; the
// recorded pointer history is 11 and then 0.
void ImportRunTest::emptyList_saysNoFilesAndStartsNothing()
{
    Bench bench;
    bench.run();
    QCOMPARE(bench.prompts.messages().size(), 1);
    const auto box = bench.prompts.messages().first();
    QCOMPARE(box.text, "No files added.");
    QCOMPARE(box.title, "Paragrid");
    QCOMPARE(box.icon, platform::Prompts::Icon::None);
    QCOMPARE(box.buttons, platform::Prompts::Buttons::Ok);
    QCOMPARE(bench.world.wordStarted, 0);
    QVERIFY(bench.world.excels.empty());
    QCOMPARE(bench.pointer.history, (QList<int> { 11, 0 }));
}

void ImportRunTest::runningSpreadsheet_no_importsNothing()
{
    Bench bench;
    bench.host.rows = { "/d/a.doc" };
    bench.world.documents["/d/a.doc"] = "a\r";
    // Holding this pointer through the test leaves a spreadsheet instance running when the run
    // starts, which is what brings up the "Excel may be open." prompt.
    automation::ObjectPtr running = bench.registry.createObject("Excel.Application");
    bench.prompts.queueAnswer(platform::Prompts::Answer::No);
    bench.run();
    QCOMPARE(bench.prompts.messages().size(), 1);
    QVERIFY(bench.box(0).startsWith("Excel may be open."));
    // Answering No stops the run before any document is opened: no Word start, no new spreadsheet
    // instance, no progress, and the pointer back at its default.
    QCOMPARE(bench.world.wordStarted, 0);
    QCOMPARE(bench.world.excels.size(), size_t(1));
    QCOMPARE(bench.pointer.current, platform::WindowPointer::Default);
    QVERIFY(bench.host.progress.isEmpty());
}

void ImportRunTest::runningSpreadsheet_yes_sheetModeAddsToRunningWorkbook()
{
    Bench bench;
    bench.host.check(6);
    bench.host.rows = { "/d/a.doc", "/d/b.doc" };
    bench.world.documents["/d/a.doc"] = "a\r";
    bench.world.documents["/d/b.doc"] = "b\r";
    automation::ObjectPtr running = bench.registry.createObject("Excel.Application");
    // Gives the running instance a workbook with its Sheet1; in sheet-per-document mode the run
    // adds its sheets after that one.
    running->get("Workbooks").toObject()->call("Add");
    bench.prompts.queueAnswer(platform::Prompts::Answer::Yes);
    bench.run();
    QCOMPARE(bench.prompts.messages().size(), 1);
    // The running instance, excel(0), holds the result: one sheet per document, named from the
    // file name with the dot dropped.
    const auto &sheets = bench.excel(0)->books.front()->sheets;
    QCOMPARE(sheets.size(), size_t(3));
    QCOMPARE(sheets[0]->name, "Sheet1");
    QCOMPARE(sheets[1]->name, "adoc");
    QCOMPARE(sheets[2]->name, "bdoc");
    QCOMPARE(sheets[2]->rows, (fakes::Grid { { "b" } }));
    QVERIFY(bench.excel(0)->visible);
    // Only the two hidden instances were started besides it, and both quit.
    QCOMPARE(bench.world.excels.size(), size_t(3));
    QVERIFY(bench.excel(1)->quit && bench.excel(2)->quit);
}

void ImportRunTest::oneSheet_stacksTextsAndShowsProgress()
{
    Bench bench;
    // With box 2 ticked, lines are split at spaces, as the expected staged text shows.
    bench.host.check(2);
    bench.host.rows = { "/d/1.doc", "/d/2.doc", "/d/3.doc" };
    bench.world.documents["/d/1.doc"] = "one two\r";
    bench.world.documents["/d/2.doc"] = "three\r";
    bench.world.documents["/d/3.doc"] = "four five six\r";
    bench.run();

    QVERIFY(bench.prompts.messages().isEmpty());
    // Progress after each of the three documents is i/3 of 100: 33.33, 66.67, then 100, and a
    // final 0 resets the bar once the run is done.
    QCOMPARE(bench.host.progress, (QList<double> { 1.0 / 3.0 * 100.0, 2.0 / 3.0 * 100.0, 100.0, 0.0 }));
    // All three texts are staged as one delimited file, one line per document in order, with the
    // marker in place of each space.
    QCOMPARE(bench.world.stagedTexts, QStringList { "one" + M + "two\rthree\rfour" + M + "five" + M + "six\r" });
    // The hidden instance's open call gets nine arguments: a 16-bit 6 at index 3 and the marker at
    // index 8, with indexes 1, 2 and 4 to 7 left missing; index 0 is not checked.
    const QVariantList args = bench.world.openArguments.first();
    QCOMPARE(args.size(), 9);
    QCOMPARE(args[3], QVariant("int16:6"));
    QCOMPARE(args[8], QVariant(M));
    for (int i : { 1, 2, 4, 5, 6, 7 })
        QCOMPARE(args[i], QVariant("<missing>"));

    // Two spreadsheet instances: a hidden one that opens the staged file with alerts off and then
    // quits, and the visible result that receives the grid.
    QCOMPARE(bench.world.excels.size(), size_t(2));
    const auto hidden = bench.excel(0);
    const auto result = bench.excel(1);
    QVERIFY(hidden->quit && !hidden->visible && !hidden->displayAlerts);
    QVERIFY(result->visible && !result->quit);
    const auto &sheet = result->books.front()->sheets.front();
    QCOMPARE(sheet->rows, (fakes::Grid { { "one", "two" }, { "three" }, { "four", "five", "six" } }));
    // The selection is back on the first row after the paste.
    QCOMPARE(sheet->selectedRow, 0);
    // Each document gets its own Word instance, which is started and quit once.
    QCOMPARE(bench.world.wordStarted, 3);
    QCOMPARE(bench.world.wordQuit, 3);
    QVERIFY(bench.leftoverFiles().isEmpty());
    QCOMPARE(bench.pointer.current, platform::WindowPointer::Default);
    // Nothing of the run keeps an instance alive: only a visible window would.
    QCOMPARE(bench.registry.runningCount("Excel.Application"), 0);
    QCOMPARE(bench.registry.runningCount("Word.Application"), 0);
}

void ImportRunTest::sheetPerDocument_namesSheetsInOrder()
{
    Bench bench;
    bench.host.check(6);
    // Two documents share the name Report.doc and one has brackets and a space, so the test covers
    // both duplicates and how sheet names are cleaned.
    bench.host.rows = { "/x/Report.doc", "/y/Report.doc", "/z/Notes [v2].doc" };
    bench.world.documents["/x/Report.doc"] = "x\r";
    bench.world.documents["/y/Report.doc"] = "y\r";
    bench.world.documents["/z/Notes [v2].doc"] = "z\r";
    // The single scripted random value supplies the suffix that tells the second Reportdoc sheet
    // apart from the first.
    bench.random.values = { 0.25 };
    bench.run();

    QVERIFY2(bench.prompts.messages().isEmpty(), qPrintable(bench.prompts.messages().value(0).text));
    // The first document starts the result; the other hidden instances come and go.
    const auto result = bench.world.excels.at(1);
    QVERIFY(result->visible);
    const auto &sheets = result->books.front()->sheets;
    QStringList names;
    for (const auto &sheet : sheets)
        names << sheet->name;
    // Names drop the dot and the brackets but keep the space, the duplicate gets 2001 appended,
    // and Sheet1 stays first.
    QCOMPARE(names, (QStringList { "Sheet1", "Reportdoc", "Reportdoc2001", "Notes v2doc" }));
    QCOMPARE(sheets[2]->rows, (fakes::Grid { { "y" } }));
    QCOMPARE(bench.host.progress.last(), 0.0);
    // Three per-document progress values, then the final 0.
    QCOMPARE(bench.host.progress.size(), 4);
    QVERIFY(bench.leftoverFiles().isEmpty());
    int hiddenQuit = 0;
    for (const auto &excel : bench.world.excels)
        hiddenQuit += excel->quit ? 1 : 0;
    // Three instances have quit by the end.
    QCOMPARE(hiddenQuit, 3);
}

void ImportRunTest::sheetPerDocument_formatChangeAppliesToLaterDocuments()
{
    Bench bench;
    bench.host.check(6);
    // With box 1 ticked alongside mode 6, lines stay unsplit until box 2 is ticked during the run.
    bench.host.check(1);
    bench.host.rows = { "/d/a.doc", "/d/b.doc" };
    bench.world.documents["/d/a.doc"] = "p q\r";
    bench.world.documents["/d/b.doc"] = "r s\r";
    // Ticks box 2 while the first document is being opened, before its text is formatted, so both
    // documents come out split.
    bench.world.onWordOpen = [&](const QString &path) {
        if (path == "/d/a.doc")
            bench.host.check(2);
    };
    bench.run();
    // The option changed while the first document was being read: it applies from its formatting on.
    QCOMPARE(bench.world.stagedTexts, (QStringList { "p" + M + "q\r", "r" + M + "s\r" }));

    // A second bench reads the same documents but ticks box 2 at the second pump service, which
    // comes after the first document was formatted, so only b is split.
    Bench later;
    later.host.check(6);
    later.host.check(1);
    later.host.rows = { "/d/a.doc", "/d/b.doc" };
    later.world.documents = bench.world.documents;
    later.pump.onService = [&] {
        if (later.pump.services == 2)
            later.host.check(2);
    };
    later.run();
    QCOMPARE(later.world.stagedTexts, (QStringList { "p q\r", "r" + M + "s\r" }));
}

void ImportRunTest::textAndPictures_pastesEveryDocumentWithoutProgress()
{
    Bench bench;
    // Mode 8 pastes each document directly into the visible instance; the middle document cannot
    // be opened.
    bench.host.check(8);
    bench.host.rows = { "/d/a.doc", "/d/bad.doc", "/d/c.doc" };
    bench.world.documents["/d/a.doc"] = "a1\ra2\r";
    bench.world.documents["/d/c.doc"] = "c1\r";
    bench.world.unreadable.insert("/d/bad.doc");
    bench.run();

    QCOMPARE(bench.prompts.messages().size(), 1);
    QCOMPARE(bench.box(0), failureBox("/d/bad.doc", 198));
    // This mode uses no hidden instance and no staged file: one spreadsheet instance, nothing in
    // stagedTexts, and only the final 0 progress.
    QCOMPARE(bench.world.excels.size(), size_t(1));
    const auto result = bench.excel(0);
    QVERIFY(result->visible);
    // The failed document's turn pastes nothing: a's content is not repeated.
    QCOMPARE(result->books.front()->sheets.front()->rows, (fakes::Grid { { "a1" }, { "a2" }, { "c1" } }));
    QCOMPARE(bench.host.progress, QList<double> { 0.0 });
    // Word is started and quit for each of the three documents, the unreadable one included.
    QCOMPARE(bench.world.wordQuit, 3);
    QVERIFY(bench.world.stagedTexts.isEmpty());
}

void ImportRunTest::unreadableDocument_reportedOnceOthersImported_data()
{
    // Each row pairs a mode box with the statement number the failure box must name.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("statement");
    QTest::newRow("one sheet") << 5 << 120;
    QTest::newRow("sheet per document") << 6 << 222;
}

void ImportRunTest::unreadableDocument_reportedOnceOthersImported()
{
    QFETCH(int, mode);
    QFETCH(int, statement);
    Bench bench;
    bench.host.check(mode);
    bench.host.rows = { "/d/a.doc", "/d/bad.doc", "/d/c.doc" };
    bench.world.documents["/d/a.doc"] = "a\r";
    bench.world.documents["/d/c.doc"] = "c\r";
    bench.world.unreadable.insert("/d/bad.doc");
    bench.run();

    QCOMPARE(bench.prompts.messages().size(), 1);
    QCOMPARE(bench.box(0), failureBox("/d/bad.doc", statement));
    QCOMPARE(bench.prompts.messages().first().title, "Application Error");
    QCOMPARE(bench.prompts.messages().first().icon, platform::Prompts::Icon::Warning);
    QCOMPARE(bench.world.wordQuit, 3); // the failed document's instance quits too
    QStringList cells;
    // Only visible instances are read, so the grids that hidden instances opened from staged files
    // are not counted as imported cells.
    for (const auto &excel : bench.world.excels) {
        if (!excel->visible)
            continue;
        for (const auto &book : excel->books)
            for (const auto &sheet : book->sheets)
                for (const QStringList &row : sheet->rows)
                    cells << row;
    }
    // The failed document contributes nothing, not a copy of the document before it.
    QCOMPARE(cells, (QStringList { "a", "c" }));
    // The run still ends with the 0 progress reset after a failure.
    QCOMPARE(bench.host.progress.last(), 0.0);
    QVERIFY(bench.leftoverFiles().isEmpty());
}

void ImportRunTest::rowGoneDuringRun_notImportedTwice()
{
    Bench bench;
    bench.host.rows = { "/d/a.doc", "/d/b.doc" };
    bench.world.documents["/d/a.doc"] = "a\r";
    bench.world.documents["/d/b.doc"] = "b\r";
    // At the second pump service the last row is removed, after the run has counted two rows, so
    // the second turn reads an empty path.
    bench.pump.onService = [&] {
        if (bench.pump.services == 2)
            bench.host.rows.removeLast();
    };
    bench.run();
    // Word is asked to open an empty path for the vanished row, and only a's text is staged.
    QCOMPARE(bench.world.wordOpened, (QStringList { "/d/a.doc", "" }));
    QCOMPARE(bench.world.stagedTexts, QStringList { "a\r" });
    // The missing row (118) and the read of no path (120) are reported.
    QCOMPARE(bench.prompts.messages().size(), 2);
    QVERIFY(bench.box(0).contains("at line 118"));
    QVERIFY(bench.box(1).contains("at line 120"));
}

void ImportRunTest::windowClosedDuringRun_stopsWithoutBoxes_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("one sheet") << 5;
    QTest::newRow("sheet per document") << 6;
    QTest::newRow("text and pictures") << 8;
}

void ImportRunTest::windowClosedDuringRun_stopsWithoutBoxes()
{
    QFETCH(int, mode);
    Bench bench;
    bench.host.check(mode);
    bench.host.rows = { "/d/a.doc", "/d/bad.doc", "/d/c.doc" };
    bench.world.documents["/d/a.doc"] = "a\r";
    bench.world.documents["/d/c.doc"] = "c\r";
    // Stopping the pump at its second service acts as the window closing: the run ends after the
    // first document.
    bench.pump.onService = [&] {
        if (bench.pump.services == 2)
            bench.pump.stop = true;
    };
    bench.run();
    // No boxes, only a.doc opened and no final 0 progress reset, yet the staged files are still
    // removed.
    QVERIFY(bench.prompts.messages().isEmpty());
    QCOMPARE(bench.world.wordOpened, QStringList { "/d/a.doc" });
    QVERIFY(!bench.host.progress.contains(0.0));
    QVERIFY(bench.leftoverFiles().isEmpty());
}

void ImportRunTest::secondPressDuringRun_runsIndependently()
{
    Bench bench;
    bench.host.rows = { "/d/a.doc", "/d/b.doc" };
    bench.world.documents["/d/a.doc"] = "a\r";
    bench.world.documents["/d/b.doc"] = "b\r";
    bool pressed = false;
    // The first pump service starts a second run inside the first, as a second button press would;
    // the flag keeps the nested run's own services from starting a third.
    bench.pump.onService = [&] {
        if (!pressed) {
            pressed = true;
            bench.run();
        }
    };
    bench.run();
    QVERIFY(bench.prompts.messages().isEmpty());
    // Each run stages both documents in its own file and ends with its own visible result.
    QCOMPARE(bench.world.stagedTexts, (QStringList { "a\rb\r", "a\rb\r" }));
    int visible = 0;
    for (const auto &excel : bench.world.excels)
        visible += excel->visible ? 1 : 0;
    QCOMPARE(visible, 2);
    QVERIFY(bench.leftoverFiles().isEmpty());
}

// Runs under a QCoreApplication, without widgets, since only the fakes are used.
QTEST_GUILESS_MAIN(ImportRunTest)
#include "tst_importrun.moc"
