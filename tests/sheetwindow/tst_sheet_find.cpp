/*
 * Checks the find bar of a ResultWindow across a three-sheet workbook, and the SheetSearch engine
 * on its own over a million-row sheet. The first test drives find, next and previous through
 * actions and the option check boxes, reading the position back as "sheet!row:column". The second
 * counts timer ticks during a search to show that the event loop keeps turning while the search
 * runs.
 */
#include "servers/sheet/ResultWindow.h"
#include "servers/sheet/SheetSearch.h"
#include "servers/sheet/SheetView.h"
#include "servers/sheet/Workbook.h"
#include "support/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace servers::sheet;

class TestSheetFind final : public QObject
{
    Q_OBJECT

private slots:
    void findBar_nextAndPreviousAcrossSheets();
    void millionRows_searchedInSlicesBetweenEvents();
};

void TestSheetFind::findBar_nextAndPreviousAcrossSheets()
{
    Workbook workbook(QStringLiteral("Book1"));
    workbook.insertSheet(0, QStringLiteral("One")).setCell(1, 1, QStringLiteral("a needle here"));
    workbook.insertSheet(1, QStringLiteral("Two")).setCell(0, 0, QStringLiteral("hay"));
    workbook.insertSheet(2, QStringLiteral("Three")).setCell(4, 2, QStringLiteral("Needle"));
    workbook.setActiveIndex(0);
    ResultWindow window(workbook, nullptr, [] {});
    platform::ScriptedPrompts prompts;
    window.setPrompts(&prompts);
    window.show();
    auto *view = window.findChild<SheetView *>(QStringLiteral("sheetView"));
    // For example "2!4:2" is sheet index 2, row 4, column 2.
    const auto at = [&] {
        const QModelIndex current = view->currentIndex();
        return QStringLiteral("%1!%2:%3").arg(workbook.activeIndex()).arg(current.row()).arg(current.column());
    };
    const auto trigger = [&](const char *name) { window.findChild<QAction *>(QString::fromLatin1(name))->trigger(); };

    trigger("actionFind");
    auto *text = window.findChild<QLineEdit *>(QStringLiteral("findText"));
    QVERIFY(text->isVisible());
    QTest::keyClicks(text, QStringLiteral("needle"));
    QTest::keyClick(text, Qt::Key_Return);
    // The plain search ignores case and matches inside text, so "a needle here" at B2 on sheet One
    // is found first.
    QTRY_COMPARE(at(), QStringLiteral("0!1:1"));
    trigger("actionFindNext");
    // Sheet Two holds no match and is passed over.
    QTRY_COMPARE(at(), QStringLiteral("2!4:2")); // on through the sheets
    trigger("actionFindNext");
    QTRY_COMPARE(at(), QStringLiteral("0!1:1")); // and round
    trigger("actionFindPrevious");
    QTRY_COMPARE(at(), QStringLiteral("2!4:2"));

    window.findChild<QCheckBox *>(QStringLiteral("findWholeCell"))->setChecked(true);
    trigger("actionFindNext");
    // With whole cell on, only "Needle" still matches, because it is the entire cell once case is
    // ignored.
    QTRY_COMPARE(at(), QStringLiteral("2!4:2")); // the only whole-cell match, found again from itself
    window.findChild<QCheckBox *>(QStringLiteral("findMatchCase"))->setChecked(true);
    trigger("actionFindNext");
    auto *message = window.findChild<QLabel *>(QStringLiteral("findMessage"));
    // Match case on as well: "needle" no longer equals "Needle", the message is set and the cursor
    // stays put.
    QTRY_COMPARE(message->text(), QStringLiteral("\"needle\" was not found."));
    QCOMPARE(at(), QStringLiteral("2!4:2"));
    window.findChild<QCheckBox *>(QStringLiteral("findAllSheets"))->setChecked(false);
    window.findChild<QCheckBox *>(QStringLiteral("findMatchCase"))->setChecked(false);
    window.findChild<QCheckBox *>(QStringLiteral("findWholeCell"))->setChecked(false);
    trigger("actionFindNext");
    QTRY_COMPARE(message->text(), QString());
    // Limited to sheet Three, the only match there is found again from itself, and the message is
    // cleared.
    QCOMPARE(at(), QStringLiteral("2!4:2")); // round this sheet only
    QTest::keyClick(text, Qt::Key_Escape);
    QVERIFY(!text->isVisible());
}

void TestSheetFind::millionRows_searchedInSlicesBetweenEvents()
{
    Workbook workbook(QStringLiteral("Book1"));
    Worksheet &sheet = workbook.insertSheet(0, QStringLiteral("Big"));
    for (int row = 0; row < 1'000'000; ++row)
        sheet.setRow(row, { QStringLiteral("row %1").arg(row), QStringLiteral("text") });
    sheet.setCell(999'999, 1, QStringLiteral("the Needle"));
    SheetSearch search(workbook);
    QSignalSpy found(&search, &SheetSearch::found);
    int turns = 0;
    // A zero-interval timer fires once for each turn of the event loop, so turns counts how often
    // the loop ran during the search.
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++turns; });
    ticker.start(0);
    QElapsedTimer clock;
    clock.start();
    search.start({ QStringLiteral("needle"), false, false, false }, 0, 0, 0, false);
    QVERIFY(found.isEmpty()); // nothing is searched before the event loop runs
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, 30'000);
    qInfo("a million rows searched in %lld ms, the event loop ran %d times meanwhile", clock.elapsed(), turns);
    // The found signal carries sheet index, row and column: the cell in the last row, second
    // column.
    QCOMPARE(found.constFirst(), (QVariantList { 0, 999'999, 1 }));
    // More than one tick shows that the search gave way to the event loop at least twice before it
    // finished.
    QVERIFY(turns > 1);
}

QTEST_MAIN(TestSheetFind)
#include "tst_sheet_find.moc"
