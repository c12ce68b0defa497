/*
 * Runs whole imports against the real word-processor and spreadsheet servers on fixture files, and
 * checks the sheets, rows, pictures and error boxes they produce. init gives each test a fresh
 * temporary folder as TEMP and a fresh registry with both servers registered, and resets the host
 * and prompts. cleanup quits every spreadsheet instance still running, flushes deferred deletes
 * and then checks that the folder holds no files. result finds the visible result instance after a
 * run, and rowsOf flattens a worksheet into one string per row so that whole rows compare at once.
 */
#include "FakeHost.h"

#include "automation/ClassRegistry.h"
#include "import/ImportRun.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/Random.h"
#include "platform/WindowPointer.h"
#include "servers/sheet/SheetApplication.h"
#include "servers/sheet/ResultWindow.h"
#include "servers/sheet/SheetServer.h"
#include "servers/sheet/Workbook.h"
#include "servers/word/WordServer.h"
#include "support/FakeClock.h"
#include "support/RecordingPointer.h"
#include "support/ScriptedPrompts.h"
#include "support/ScriptedRandom.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

// Import runs against the real word-processor and spreadsheet servers, on the committed fixtures.
class ImportServersTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneSheet_tabSplitsTableRows();
    void sheetPerDocument_sheetsInDocumentOrder();
    void textAndPictures_keepsPicturesAndStacks();
    void brokenDocument_reportedAtItsStatement_data();
    void brokenDocument_reportedAtItsStatement();

private:
    void run();
    std::shared_ptr<servers::sheet::SheetApplication> result();
    static QString fixture(const char *name) { return QStringLiteral(PARAGRID_TEST_DATA "/") + QLatin1String(name); }
    static QStringList rowsOf(const servers::sheet::Worksheet &sheet);

    std::unique_ptr<QTemporaryDir> m_temp;
    std::unique_ptr<automation::ClassRegistry> m_registry;
    FakeHost m_host;
    platform::ScriptedPrompts m_prompts;
    platform::RecordingPointer m_pointer;
    platform::CountingEventPump m_pump;
    platform::ScriptedRandom m_random;
    platform::FakeClock m_clock;
};

void ImportServersTest::init()
{
    m_temp = std::make_unique<QTemporaryDir>();
    qputenv("TEMP", QFile::encodeName(m_temp->path()));
    m_registry = std::make_unique<automation::ClassRegistry>();
    servers::word::registerWordServer(*m_registry);
    // The sheet server gets the shared result-window list, through which a visible result stays
    // running after the run returns.
    servers::sheet::registerSheetServer(*m_registry, servers::sheet::resultWindows());
    // The host and prompts are members that outlive each test, so they are reset here rather than
    // rebuilt.
    m_host = FakeHost();
    m_prompts.clear();
}

void ImportServersTest::cleanup()
{
    // The result stays running through its window: end it, as the user closing it would.
    while (m_registry->runningCount("Excel.Application") > 0)
        m_registry->getObject("Excel.Application")->call("Quit");
    // Flushing deferred deletes destroys objects scheduled with deleteLater before the folder is
    // checked for leftover files.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(QDir(m_temp->path()).entryList(QDir::Files).isEmpty());
    qunsetenv("TEMP");
}

void ImportServersTest::run()
{
    importing::ImportRun(
        importing::ImportEnvironment { m_host, m_prompts, m_pointer, m_pump, *m_registry, m_random, m_clock })
        .run();
}

// Returns null unless exactly one spreadsheet instance is running and it is a visible
// SheetApplication, so a leftover hidden instance makes the check fail.
std::shared_ptr<servers::sheet::SheetApplication> ImportServersTest::result()
{
    // After a run only the visible result is still running.
    if (m_registry->runningCount("Excel.Application") != 1)
        return nullptr;
    auto excel
        = std::dynamic_pointer_cast<servers::sheet::SheetApplication>(m_registry->getObject("Excel.Application"));
    return excel && excel->isVisible() ? excel : nullptr;
}

// Joins each row's cells with | so a whole row compares as one string; a row with a single cell
// shows no separator.
QStringList ImportServersTest::rowsOf(const servers::sheet::Worksheet &sheet)
{
    QStringList rows;
    for (int r = 0; r < sheet.rowCount(); ++r)
        rows << sheet.row(r).join(QLatin1Char('|'));
    return rows;
}

void ImportServersTest::oneSheet_tabSplitsTableRows()
{
    // With box 7, table cells come out as separate cells, while the comma and spaces in plain text
    // stay inside one cell.
    m_host.check(7);
    m_host.rows = { fixture("docx_common.docx"), fixture("txt_common.txt") };
    run();
    QVERIFY2(m_prompts.messages().isEmpty(), qPrintable(m_prompts.messages().value(0).text));
    const auto excel = result();
    QVERIFY(excel);
    const auto book = excel->activeWorkbook();
    QCOMPARE(book->sheetCount(), 1);
    const QStringList rows = rowsOf(book->activeSheet());
    QCOMPARE(rows.mid(0, 5),
        (QStringList { "Alpha beta, gamma", "Привет мир 你好 مرحبا", "A1|B1|C1", "A2|B2|C2", "Last line" }));
    // The text file's lines follow the five rows of the first document.
    QVERIFY(rows.size() > 5); // the text file's lines follow
    QCOMPARE(book->activeSheet().selectedRow(), 0);
    QCOMPARE(book->activeSheet().selectedColumn(), 0);
    // Two files give 50 then 100, then the final 0 reset.
    QCOMPARE(m_host.progress, (QList<double> { 50.0, 100.0, 0.0 }));
    // Every Word instance has quit by the end.
    QCOMPARE(m_registry->runningCount("Word.Application"), 0);
}

void ImportServersTest::sheetPerDocument_sheetsInDocumentOrder()
{
    m_host.check(6);
    // Box 3 splits at commas here: the first row becomes "Alpha beta" and " gamma", with its
    // leading space kept.
    m_host.check(3);
    m_host.rows = { fixture("docx_common.docx"), fixture("txt_common.txt"), fixture("docx_common.docx") };
    // Supplies the suffix for the second docxcommondocx sheet.
    m_random.values = { 0.5 };
    run();
    QVERIFY2(m_prompts.messages().isEmpty(), qPrintable(m_prompts.messages().value(0).text));
    const auto excel = result();
    QVERIFY(excel);
    const auto book = excel->activeWorkbook();
    QStringList names;
    for (int i = 0; i < book->sheetCount(); ++i)
        names << book->sheet(i).name();
    // Underscores and dots are dropped from file names, and the repeated fixture gets 4001
    // appended.
    QCOMPARE(names, (QStringList { "Sheet1", "docxcommondocx", "txtcommontxt", "docxcommondocx4001" }));
    QCOMPARE(rowsOf(book->sheet(1)).first(), "Alpha beta| gamma");
    QCOMPARE(rowsOf(book->sheet(3)), rowsOf(book->sheet(1)));
    // The workbook's own Sheet1 stays empty; documents go only to the added sheets.
    QVERIFY(rowsOf(book->sheet(0)).isEmpty());
}

void ImportServersTest::textAndPictures_keepsPicturesAndStacks()
{
    m_host.check(8);
    m_host.rows = { fixture("docx_common.docx"), fixture("docx_picture.docx") };
    run();
    QVERIFY2(m_prompts.messages().isEmpty(), qPrintable(m_prompts.messages().value(0).text));
    const auto excel = result();
    QVERIFY(excel);
    const auto &sheet = excel->activeWorkbook()->activeSheet();
    const QStringList rows = rowsOf(sheet);
    QCOMPARE(rows.first(), "Alpha beta, gamma");
    QVERIFY(rows.contains("A1|B1|C1"));
    // The second document is pasted below the first, with its picture.
    QVERIFY(!sheet.pictures().empty());
    // The first fixture fills at least rows 0 to 4, so a picture at row 5 or later belongs to the
    // second document, pasted below it.
    QVERIFY(sheet.pictures().front().row >= 5);
    // This mode reports no per-document progress, only the final 0.
    QCOMPARE(m_host.progress, QList<double> { 0.0 });
}

void ImportServersTest::brokenDocument_reportedAtItsStatement_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("statement");
    QTest::newRow("one sheet") << 5 << 120;
    QTest::newRow("sheet per document") << 6 << 222;
    QTest::newRow("text and pictures") << 8 << 198;
}

void ImportServersTest::brokenDocument_reportedAtItsStatement()
{
    QFETCH(int, mode);
    QFETCH(int, statement);
    m_host.check(mode);
    // The truncated fixture fails to open first; the text file after it must still be imported.
    m_host.rows = { fixture("docx_truncated.docx"), fixture("txt_common.txt") };
    run();
    QCOMPARE(m_prompts.messages().size(), 1);
    const QString text = m_prompts.messages().first().text;
    QVERIFY2(text.contains("docx_truncated.docx"), qPrintable(text));
    // The box names the handler and the statement for the mode, followed by two CRs.
    QVERIFY(
        text.contains(QStringLiteral("in Gridfold11/7/2013.Form1.PushButton2_Click at line %1\r\r").arg(statement)));
    const auto excel = result();
    QVERIFY(excel);
    const auto book = excel->activeWorkbook();
    // Rows on the last sheet show the run went on past the failure.
    QVERIFY(!rowsOf(book->sheet(book->sheetCount() - 1)).isEmpty());
}

QTEST_MAIN(ImportServersTest)
#include "tst_importservers.moc"
