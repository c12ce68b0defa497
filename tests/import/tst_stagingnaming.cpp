/*
 * Covers the staging and naming helpers of the import run, using a fake host, a fake spreadsheet
 * world, a scripted random source, a fake clock and scripted prompts. ApplyFormatOption turns the
 * checked option button into marker splits. SheetNameFor, SheetNameExists and CleanSheetName
 * derive and check sheet names, and RandomWholeNumber draws the numeric suffix used on a clash.
 * StagingFilePath and WriteTextFile create and fill the staging file in the temp folder.
 * StopForOpenSpreadsheet asks before going on when the spreadsheet application is already running.
 */
#include "FakeHost.h"
#include "FakeServers.h"

#include "automation/AutomationError.h"
#include "import/Excel1.h"
#include "import/Globals.h"
#include "import/SaveString.h"
#include "import/SheetNaming.h"
#include "import/Staging.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "support/FakeClock.h"
#include "support/ScriptedPrompts.h"
#include "support/ScriptedRandom.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class StagingNamingTest final : public QObject
{
    Q_OBJECT

private slots:
    void applyFormatOption_data();
    void applyFormatOption();
    void applyFormatOption_marksTheDecidingStep();

    void sheetNameFor_data();
    void sheetNameFor();
    void sheetNameExists_comparesEveryNameExactly();
    void cleanSheetName_removesBracketsAndCuts();

    void randomWholeNumber_data();
    void randomWholeNumber();

    void stagingFilePath_createsUniqueFilesInTemp();
    void stagingFilePath_fallsBackToTmpdir();
    void stagingFilePath_missingFolder_fails();
    void writeTextFile_writesUtf8AndTruncates();
    void writeTextFile_unwritable_fails();

    void stopForOpenSpreadsheet_data();
    void stopForOpenSpreadsheet();
};

namespace {
// The split marker as a QString, so data rows can build the expected text with +.
const QString M = QString(importing::kSplitMarker);
}

void StagingNamingTest::applyFormatOption_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Option 2 splits on single spaces.
    QTest::newRow("space") << 2 << ""
                           << "one two"
                           << "one" + M + "two";
    // Option 3 splits on commas; an empty field between two commas gives two markers in a row.
    QTest::newRow("comma keeps empty cells") << 3 << ""
                                             << "a,b,,c"
                                             << "a" + M + "b" + M + M + "c";
    // Option 4 splits on the whole Text1 string, here a semicolon followed by a space; the other
    // semicolons have no space after them and stay.
    QTest::newRow("sequence, not a set") << 4 << "; "
                                         << "a; b;c ;d"
                                         << "a" + M + "b;c ;d";
    QTest::newRow("empty Text1 changes nothing") << 4 << ""
                                                 << "a b,c"
                                                 << "a b,c";
    // Option 7 splits on tabs only, so the carriage return stays.
    QTest::newRow("tab") << 7 << ""
                         << "x\ty\r"
                         << "x" + M + "y\r";
    // Option 1 leaves the text as it is, whatever Text1 holds.
    QTest::newRow("do not format keeps tabs") << 1 << ","
                                              << "x\ty,z"
                                              << "x\ty,z";
    QTest::newRow("marker in text stays") << 1 << ""
                                          << "p" + M + "q"
                                          << "p" + M + "q";
    // A marker already in the text is kept, and splitting adds new markers beside it.
    QTest::newRow("marker in text stays when splitting") << 2 << ""
                                                         << "p" + M + "q r"
                                                         << "p" + M + "q" + M + "r";
    QTest::newRow("letter case counts") << 4 << "X"
                                        << "aXbxc"
                                        << "a" + M + "bxc";
    // Matches are taken left to right without overlap: aaa gives one marker and a leftover a.
    QTest::newRow("no overlap") << 4 << "aa"
                                << "aaa" << M + "a";
    // Text1 is matched as plain text, so . and * are not patterns and b.c stays.
    QTest::newRow("regex characters are literal") << 4 << ".*"
                                                  << "a.*b.c"
                                                  << "a" + M + "b.c";
}

void StagingNamingTest::applyFormatOption()
{
    QFETCH(int, option);
    QFETCH(QString, text1);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    FakeHost host;
    host.check(option);
    host.delimiter = text1;
    QCOMPARE(importing::ApplyFormatOption(text, host), expected);
}

void StagingNamingTest::applyFormatOption_marksTheDecidingStep()
{
    // The first checked button decides, in the order 2, 3, 4, 7.
    FakeHost host;
    // Buttons 3 and 7 are both checked; 3 comes first in the order, so commas split and the tab
    // stays.
    host.checked = { 3, 7 };
    QList<int> steps;
    // The callback records each step number ApplyFormatOption reports; 1, 3 and 4 are expected for
    // this choice.
    const QString result = importing::ApplyFormatOption("a,b\tc", host, [&](int step) { steps.append(step); });
    QCOMPARE(result, "a" + M + "b\tc");
    QCOMPARE(steps, (QList<int> { 1, 3, 4 }));
}

void StagingNamingTest::sheetNameFor_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");

    // The file name without its folders keeps its ASCII letters and spaces; brackets and the
    // extension dot are dropped.
    QTest::newRow("punctuation and extension dot dropped")
        << "/home/u/Docs/Annual Report (final).doc" << QStringList { "Sheet1" } << "Annual Report finaldoc";
    // Reportdoc clashes, so a number is appended: the scripted 0.5 gives 4001, which is
    // RandomWholeNumber for n = 8000 (0.5 × 8000 = 4000, plus 1).
    QTest::newRow("clash gets the drawn number")
        << "/b/Report.doc" << QStringList { "Sheet1", "Reportdoc" } << "Reportdoc4001";
    // Only an exact match counts as a clash, so lower-case reportdoc lets Reportdoc through.
    QTest::newRow("clash test is exact") << "/b/Report.doc" << QStringList { "reportdoc" } << "Reportdoc";
    // The kept name is cut to its first 30 characters, and the space that is the 30th survives the
    // cut.
    QTest::newRow("40 characters cut to 30 keeping a space")
        << "/d/abcdefghijklmnopqrstuvwxyzABC DEFGHIJK" << QStringList {} << "abcdefghijklmnopqrstuvwxyzABC ";
    // When every character is dropped, the result is an empty name rather than an error.
    QTest::newRow("only dropped characters") << "/d/()[].~" << QStringList {} << "";
    // Only / separates folders, so the whole Windows path becomes the name, less its colon,
    // backslashes and dot.
    QTest::newRow("backslash is not a separator") << "C:\\Docs\\a.doc" << QStringList {} << "CDocsadoc";
    // Letters outside ASCII, such as Ü and ç, are dropped rather than replaced.
    QTest::newRow("non-ASCII letters dropped") << "/d/Über façade.docx" << QStringList {} << "ber faadedocx";
}

void StagingNamingTest::sheetNameFor()
{
    QFETCH(QString, path);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);

    automation::ClassRegistry registry;
    fakes::FakeWorld world;
    world.registerWith(registry);
    automation::ObjectPtr excel = registry.createObject("Excel.Application");
    excel->get("Workbooks").toObject()->call("Add");
    // The new workbook's default sheet is removed so the listed names are the only ones present.
    world.excels.front()->books.front()->sheets.clear();
    for (const QString &name : existing) {
        auto sheet = std::make_shared<fakes::FakeSheet>();
        sheet->name = name;
        world.excels.front()->books.front()->sheets.push_back(sheet);
    }
    platform::ScriptedRandom random;
    // One scripted draw is queued for the suffix.
    random.values = { 0.5 };
    platform::FakeClock clock;
    clock.seconds = 3600.25;
    QCOMPARE(importing::SheetNameFor(path, excel, random, clock), expected);
}

void StagingNamingTest::sheetNameExists_comparesEveryNameExactly()
{
    automation::ClassRegistry registry;
    fakes::FakeWorld world;
    world.registerWith(registry);
    automation::ObjectPtr excel = registry.createObject("Excel.Application");
    excel->get("Workbooks").toObject()->call("Add");
    excel->get("ActiveWorkbook").toObject()->get("Sheets").toObject()->call("Add");
    excel->get("ActiveSheet").toObject()->put("name", QStringLiteral("Last"));
    // Both the first and the last sheet are found, and the comparison is case-sensitive.
    QVERIFY(Excel1::SheetNameExists(excel, "Sheet1"));
    QVERIFY(Excel1::SheetNameExists(excel, "Last"));
    QVERIFY(!Excel1::SheetNameExists(excel, "last"));
    // A null application object throws AutomationError rather than returning false.
    QVERIFY_THROWS_EXCEPTION(automation::AutomationError, Excel1::SheetNameExists(nullptr, "x"));
}

void StagingNamingTest::cleanSheetName_removesBracketsAndCuts()
{
    QCOMPARE(Excel1::CleanSheetName("[a]b[c]"), "abc");
    // 31 x's and a bracket come out as 30 x's: brackets go and the name is capped at 30
    // characters.
    QCOMPARE(Excel1::CleanSheetName(QString(31, 'x') + "]"), QString(30, 'x'));
    QCOMPARE(Excel1::CleanSheetName(""), "");
}

void StagingNamingTest::randomWholeNumber_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("expected");

    // The result is n × fraction rounded half to even, plus 1: 8000 × 0.0001 = 0.8 rounds to 1 and
    // gives 2; 8000 × 0.99999 = 7999.92 rounds to 8000 and gives 8001.
    QTest::newRow("zero gives one") << 8000 << 0.0 << 1;
    QTest::newRow("half rounds down to even") << 4 << 0.125 << 1; // 0.5 -> 0
    QTest::newRow("one and a half rounds up") << 4 << 0.375 << 3; // 1.5 -> 2
    QTest::newRow("two and a half rounds down") << 4 << 0.625 << 3; // 2.5 -> 2
    QTest::newRow("below half rounds down") << 8000 << 0.0001 << 2; // 0.8 -> 1
    QTest::newRow("largest gives n plus one") << 8000 << 0.99999 << 8001;
}

void StagingNamingTest::randomWholeNumber()
{
    QFETCH(int, n);
    QFETCH(double, fraction);
    QFETCH(int, expected);
    platform::ScriptedRandom random;
    random.values = { fraction };
    platform::FakeClock clock;
    clock.seconds = 45296.789;
    QCOMPARE(Globals::RandomWholeNumber(n, random, clock), expected);
    // The random source is seeded once, with the clock's seconds value unchanged.
    QCOMPARE(random.seeds, QList<double> { 45296.789 });
}

void StagingNamingTest::stagingFilePath_createsUniqueFilesInTemp()
{
    QTemporaryDir temp;
    // StagingFilePath takes its folder from TEMP.
    qputenv("TEMP", QFile::encodeName(temp.path()));
    const QString first = importing::StagingFilePath();
    const QString second = importing::StagingFilePath();
    // TEMP is reset before the checks, since a failing QVERIFY returns early and would leave it
    // set.
    qunsetenv("TEMP");
    QVERIFY(first != second);
    QCOMPARE(QFileInfo(first).absolutePath(), QDir(temp.path()).absolutePath());
    QVERIFY(QFileInfo(first).isFile());
    QCOMPARE(QFileInfo(first).size(), 0);
    // The staged file is created empty and is not readable by group or others.
    QVERIFY(!(QFile::permissions(first) & (QFile::ReadOther | QFile::ReadGroup)));
}

void StagingNamingTest::stagingFilePath_fallsBackToTmpdir()
{
    QTemporaryDir temp;
    const QByteArray saved = qgetenv("TMPDIR");
    // With TEMP unset, TMPDIR gives the folder.
    qunsetenv("TEMP");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString path = importing::StagingFilePath();
    qputenv("TMPDIR", saved);
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(temp.path()).absolutePath());
}

void StagingNamingTest::stagingFilePath_missingFolder_fails()
{
    QTemporaryDir temp;
    // TEMP names a folder that does not exist, so no file can be made.
    qputenv("TEMP", QFile::encodeName(temp.filePath("gone")));
    QVERIFY_THROWS_EXCEPTION(automation::AutomationError, importing::StagingFilePath());
    qunsetenv("TEMP");
}

void StagingNamingTest::writeTextFile_writesUtf8AndTruncates()
{
    QTemporaryDir temp;
    const QString path = temp.filePath("staged.txt");
    // A longer file is written first; the second write must truncate it and leave no trailing z's.
    SaveString::WriteTextFile(QString(5000, 'z'), path);
    // Mixed scripts, the marker and CRLF are all expected as plain UTF-8 with no byte-order mark,
    // since the reference is toUtf8.
    const QString text = "Größe" + M + "数据\r\n€";
    SaveString::WriteTextFile(text, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), text.toUtf8());
}

void StagingNamingTest::writeTextFile_unwritable_fails()
{
    // Root ignores permissions: a folder where the file should be fails for everyone.
    QTemporaryDir temp;
    QVERIFY_THROWS_EXCEPTION(automation::AutomationError, SaveString::WriteTextFile("x", temp.path()));
    // An empty path fails the same way.
    QVERIFY_THROWS_EXCEPTION(automation::AutomationError, SaveString::WriteTextFile("x", ""));
}

void StagingNamingTest::stopForOpenSpreadsheet_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<int>("boxes");

    // With nothing running there is no box and no stop.
    QTest::newRow("none running") << false << int(platform::Prompts::Answer::No) << false << 0;
    // Yes goes on, while No or closing the box (Cancel) stops the run; each running case shows
    // exactly one box.
    QTest::newRow("running, yes") << true << int(platform::Prompts::Answer::Yes) << false << 1;
    QTest::newRow("running, no") << true << int(platform::Prompts::Answer::No) << true << 1;
    QTest::newRow("running, closed box") << true << int(platform::Prompts::Answer::Cancel) << true << 1;
}

void StagingNamingTest::stopForOpenSpreadsheet()
{
    QFETCH(bool, running);
    QFETCH(int, answer);
    QFETCH(bool, stop);
    QFETCH(int, boxes);

    automation::ClassRegistry registry;
    fakes::FakeWorld world;
    world.registerWith(registry);
    automation::ObjectPtr held;
    // held keeps the instance alive, because an instance with no reference left is not counted as
    // running.
    if (running)
        held = registry.createObject("Excel.Application");
    QCOMPARE(Excel1::IsSpreadsheetRunning(registry), running);
    platform::ScriptedPrompts prompts;
    prompts.queueAnswer(static_cast<platform::Prompts::Answer>(answer));
    QCOMPARE(Excel1::StopForOpenSpreadsheet(registry, prompts), stop);
    QCOMPARE(prompts.messages().size(), boxes);
    if (boxes) {
        const auto box = prompts.messages().first();
        // The exact text, the title, no icon and Yes/No buttons are all checked.
        QCOMPARE(box.text,
            QStringLiteral("Excel may be open. It is recommended that you close Excel first.\rUse "
                           "Ctrl+Alt+Del > Task Manager > EXCEL.EXE if necessary.\r\n\r\nWould you "
                           "like to proceed anyway?"));
        QCOMPARE(box.title, "Paragrid");
        QCOMPARE(box.icon, platform::Prompts::Icon::None);
        QCOMPARE(box.buttons, platform::Prompts::Buttons::YesNo);
    }
}

QTEST_GUILESS_MAIN(StagingNamingTest)
#include "tst_stagingnaming.moc"
