/*
 * Drives the sheet server through the automation registry by string member names with get, put and
 * call, as the import run does. init gives every test a fresh registry with only the sheet server
 * registered. The support helpers startExcel, activeSheet and failureOf start an instance, fetch
 * its active sheet and capture a failure message, which is empty on success. The tests check
 * naming rules, cell references, error messages and when an instance counts as running.
 */
#include "SheetTestSupport.h"

#include <QGuiApplication>
#include <QTest>

using namespace sheettest;

// The object model of "Excel.Application" as the import run drives it: workbooks, sheets, names,
// ranges, and the life of an instance in the running-object table.
class SheetAutomationTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void defaultMember_isMicrosoftExcel();
    void workbooksAdd_givesOneSheetNamedSheet1();
    void sheetsAdd_insertsAfterActiveSheet();
    void sheetsAdd_skipsTakenDefaultNames();
    void rename_refusedOrAccepted_data();
    void rename_refusedOrAccepted();
    void rename_ownNameInOtherCase_isAccepted();
    void rangeReference_givesRowAndColumn_data();
    void rangeReference_givesRowAndColumn();
    void noWorkbook_failsClearly();
    void unknownMember_isNamed();
    void quit_revokesAndEndsInstance();
    void releasedWithoutQuit_isNotRunning();
    void heldInstance_isFoundAgain();
    void visibleWithoutWindows_showsNothingAndEndsWhenReleased();

private:
    std::unique_ptr<automation::ClassRegistry> m_registry;
};

void SheetAutomationTest::init()
{
    // A new registry per test means no instance from an earlier test is still running.
    m_registry = std::make_unique<automation::ClassRegistry>();
    servers::sheet::registerSheetServer(*m_registry);
}

void SheetAutomationTest::defaultMember_isMicrosoftExcel()
{
    const ObjectPtr excel = startExcel(*m_registry);
    QCOMPARE(excel->get(QString()).toString(), QStringLiteral("Microsoft Excel"));
}

void SheetAutomationTest::workbooksAdd_givesOneSheetNamedSheet1()
{
    const ObjectPtr excel = startExcel(*m_registry);
    const ObjectPtr books = excel->get("Workbooks").toObject();
    books->call("Add");
    books->call("Add");
    QCOMPARE(books->get("Count").toInt(), 2);
    // The workbook added last is the active one.
    QCOMPARE(excel->get("ActiveWorkbook").toObject()->get("Name").toString(), QStringLiteral("Book2"));
    const ObjectPtr sheets = excel->get("ActiveWorkbook").toObject()->get("Sheets").toObject();
    QCOMPARE(sheets->get("count").toInt(), 1);
    // Sheets with an index on the application reads from the active workbook, whose only sheet is
    // Sheet1.
    QCOMPARE(excel->get("Sheets", { 1 }).toObject()->get("name").toString(), QStringLiteral("Sheet1"));
}

void SheetAutomationTest::sheetsAdd_insertsAfterActiveSheet()
{
    const ObjectPtr excel = startExcel(*m_registry);
    excel->get("Workbooks").toObject()->call("Add");
    const ObjectPtr sheets = excel->get("ActiveWorkbook").toObject()->get("Sheets").toObject();
    for (const char *name : { "first", "second", "third" }) {
        // Each Add puts the new sheet after the active one and makes it active, so the rename that
        // follows applies to it.
        sheets->call("Add");
        activeSheet(excel)->put("name", QString::fromLatin1(name));
    }
    // Activating the first sheet puts the next one right after it.
    sheets->get(QString(), { 2 }).toObject()->call("Activate");
    sheets->call("Add");

    QStringList names;
    for (int i = 1; i <= sheets->get("count").toInt(); ++i)
        names.append(excel->get("Sheets", { i }).toObject()->get("name").toString());
    // The fifth sheet gets the default name Sheet5 and sits right after first.
    QCOMPARE(names, QStringList({ "Sheet1", "first", "Sheet5", "second", "third" }));
    QCOMPARE(activeSheet(excel)->get("Name").toString(), QStringLiteral("Sheet5"));
}

void SheetAutomationTest::sheetsAdd_skipsTakenDefaultNames()
{
    const ObjectPtr excel = startExcel(*m_registry);
    excel->get("Workbooks").toObject()->call("Add");
    activeSheet(excel)->put("name", QStringLiteral("SHEET2"));
    excel->get("Sheets").toObject()->call("Add");
    // Sheet2 is taken in another letter case, so the new sheet skips to Sheet3.
    QCOMPARE(activeSheet(excel)->get("name").toString(), QStringLiteral("Sheet3"));
}

void SheetAutomationTest::rename_refusedOrAccepted_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem"); // a word of the refusal, empty when accepted

    QTest::newRow("31 characters") << QString(31, u'x') << QString();
    QTest::newRow("32 characters") << QString(32, u'x') << QStringLiteral("at most 31");
    QTest::newRow("empty") << QString() << QStringLiteral("empty");
    for (const char *bad : { ":", "\\", "/", "?", "*", "[", "]" })
        QTest::newRow(bad) << QStringLiteral("a%1b").arg(QLatin1String(bad)) << QStringLiteral("cannot contain");
    // An apostrophe may not open or close a name, but one inside it is accepted.
    QTest::newRow("leading apostrophe") << QStringLiteral("'quoted") << QStringLiteral("apostrophe");
    QTest::newRow("trailing apostrophe") << QStringLiteral("quoted'") << QStringLiteral("apostrophe");
    QTest::newRow("inner apostrophe") << QStringLiteral("it's") << QString();
    // Reportdoc, set below, makes its upper-case form a clash.
    QTest::newRow("duplicate in other case") << QStringLiteral("REPORTDOC") << QStringLiteral("already taken");
    QTest::newRow("non-ASCII") << QStringLiteral("Отчёт 報告") << QString();
}

void SheetAutomationTest::rename_refusedOrAccepted()
{
    QFETCH(QString, name);
    QFETCH(QString, problem);
    const ObjectPtr excel = startExcel(*m_registry);
    excel->get("Workbooks").toObject()->call("Add");
    activeSheet(excel)->put("name", QStringLiteral("Reportdoc"));
    // The added sheet, Sheet2, is the active one that the rename is tried on.
    excel->get("Sheets").toObject()->call("Add");

    const QString failure = failureOf([&] { activeSheet(excel)->put("name", name); });
    if (problem.isEmpty()) {
        QCOMPARE(failure, QString());
        QCOMPARE(activeSheet(excel)->get("name").toString(), name);
    } else {
        // A refused rename names the sheet in its message and leaves the old name in place.
        QVERIFY2(failure.contains(problem), qPrintable(failure));
        QVERIFY2(failure.contains(QStringLiteral("Sheet2")), qPrintable(failure)); // says which sheet
        QCOMPARE(activeSheet(excel)->get("name").toString(), QStringLiteral("Sheet2"));
    }
}

void SheetAutomationTest::rename_ownNameInOtherCase_isAccepted()
{
    const ObjectPtr excel = startExcel(*m_registry);
    excel->get("Workbooks").toObject()->call("Add");
    activeSheet(excel)->put("name", QStringLiteral("SHEET1"));
    // Changing only the letter case of a sheet's own name is not a clash.
    QCOMPARE(activeSheet(excel)->get("name").toString(), QStringLiteral("SHEET1"));
}

void SheetAutomationTest::rangeReference_givesRowAndColumn_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("row"); // 0 when the reference is refused
    QTest::addColumn<int>("column");

    QTest::newRow("A1") << "A1" << 1 << 1;
    QTest::newRow("B7") << "B7" << 7 << 2;
    // Column letters count in base 26 from A = 1: AA = 26 + 1 = 27, az = 26 + 26 = 52, and XFD =
    // 24 × 676 + 6 × 26 + 4 = 16384, the last column.
    QTest::newRow("AA10") << "AA10" << 10 << 27;
    QTest::newRow("lower case") << "az3" << 3 << 52;
    QTest::newRow("absolute") << "$C$4" << 4 << 3;
    QTest::newRow("last cell") << "XFD1048576" << 1048576 << 16384;
    QTest::newRow("area") << "C3:A1" << 1 << 1;
    // Anything past XFD or row 1048576 is refused, as are a zero row, a missing row, a space and
    // an empty string.
    QTest::newRow("column beyond") << "XFE1" << 0 << 0;
    QTest::newRow("row beyond") << "A1048577" << 0 << 0;
    QTest::newRow("row zero") << "A0" << 0 << 0;
    QTest::newRow("no row") << "A" << 0 << 0;
    QTest::newRow("space") << "A 1" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
}

void SheetAutomationTest::rangeReference_givesRowAndColumn()
{
    QFETCH(QString, reference);
    QFETCH(int, row);
    QFETCH(int, column);
    const ObjectPtr excel = startExcel(*m_registry);
    excel->get("Workbooks").toObject()->call("Add");
    const ObjectPtr sheet = activeSheet(excel);
    if (row == 0) {
        const QString failure = failureOf([&] { sheet->get("Range", { reference }); });
        QVERIFY2(failure.contains(QStringLiteral("not a cell reference")), qPrintable(failure));
        return;
    }
    const ObjectPtr range = sheet->get("Range", { reference }).toObject();
    QCOMPARE(range->get("Row").toInt(), row);
    QCOMPARE(range->get("Column").toInt(), column);
}

void SheetAutomationTest::noWorkbook_failsClearly()
{
    const ObjectPtr excel = startExcel(*m_registry);
    // With no workbook, ActiveSheet and Sheets fail with a message saying so, and Workbooks(1)
    // names the missing item.
    QVERIFY(failureOf([&] { excel->get("ActiveSheet"); }).contains(QStringLiteral("no workbook")));
    QVERIFY(failureOf([&] { excel->get("Sheets"); }).contains(QStringLiteral("no workbook")));
    QVERIFY(failureOf([&] { excel->get("Workbooks", { 1 }); }).contains(QStringLiteral("no item 1")));
}

void SheetAutomationTest::unknownMember_isNamed()
{
    const ObjectPtr excel = startExcel(*m_registry);
    // The failure quotes the unknown member name, both on the application and on a sheet.
    QVERIFY(failureOf([&] { excel->call("Calculate"); }).contains(QStringLiteral("\"Calculate\"")));
    excel->get("Workbooks").toObject()->call("Add");
    QVERIFY(failureOf([&] { activeSheet(excel)->call("Protect"); }).contains(QStringLiteral("\"Protect\"")));
}

void SheetAutomationTest::quit_revokesAndEndsInstance()
{
    const ObjectPtr excel = startExcel(*m_registry);
    excel->get("Workbooks").toObject()->call("Add");
    const ObjectPtr sheet = activeSheet(excel);
    // While it is running, getObject returns the same instance that startExcel made.
    QCOMPARE(m_registry->getObject("Excel.Application"), excel);

    excel->call("Quit");
    // After Quit the instance is gone from the registry.
    QVERIFY(failureOf([&] { m_registry->getObject("Excel.Application"); }).contains(QStringLiteral("No running")));
    // Objects still held fail instead of working on a dead instance.
    QVERIFY(failureOf([&] { excel->get(QString()); }).contains(QStringLiteral("quit")));
    QVERIFY(failureOf([&] { sheet->get("Name"); }).contains(QStringLiteral("quit")));
}

void SheetAutomationTest::releasedWithoutQuit_isNotRunning()
{
    ObjectPtr excel = startExcel(*m_registry);
    excel->get("Workbooks").toObject()->call("Add");
    excel.reset();
    // Dropping the last reference without Quit also ends the instance.
    QCOMPARE(m_registry->runningCount("Excel.Application"), 0);
    QVERIFY(!failureOf([&] { m_registry->getObject("Excel.Application"); }).isEmpty());
}

void SheetAutomationTest::heldInstance_isFoundAgain()
{
    // The hidden reader quits; the result instance, still held, is the one found next time.
    const ObjectPtr hidden = startExcel(*m_registry);
    const ObjectPtr result = startExcel(*m_registry);
    hidden->call("Quit");
    // Quitting one of two instances leaves getObject returning the other.
    QCOMPARE(m_registry->getObject("Excel.Application"), result);
}

void SheetAutomationTest::visibleWithoutWindows_showsNothingAndEndsWhenReleased()
{
    // Registered without a window factory, as the batch command runs it: visible is only a setting.
    ObjectPtr excel = startExcel(*m_registry);
    // Visible is stored and read back, but no top-level window appears.
    excel->put("Visible", true);
    excel->get("Workbooks").toObject()->call("Add");
    QCOMPARE(excel->get("Visible").toBool(), true);
    QVERIFY(QGuiApplication::topLevelWindows().isEmpty());
    excel.reset();
    QCOMPARE(m_registry->runningCount("Excel.Application"), 0);
}

// QTEST_MAIN creates a GUI application, which QGuiApplication::topLevelWindows needs.
QTEST_MAIN(SheetAutomationTest)
#include "SheetAutomationTest.moc"
