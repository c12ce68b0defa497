/*
 * Checks how ResultWindow catches up with a workbook that was changed behind its back. Many
 * scheduleRefresh() calls fold into one model update, a growing sheet keeps its model and follows
 * the sheet's selection, added and renamed sheets appear as tabs, and a strip of ten thousand tabs
 * lays out only the tabs in view. Window builds a one-sheet workbook and a window that stays
 * hidden unless a test shows it.
 */
#include "servers/sheet/ResultWindow.h"
#include "servers/sheet/SheetTabStrip.h"
#include "servers/sheet/SheetView.h"
#include "servers/sheet/Workbook.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace servers::sheet;

namespace {

struct Window
{
    Window()
        : workbook(QStringLiteral("Book1"))
    {
        workbook.insertSheet(0, QStringLiteral("Sheet1")).setRow(0, { QStringLiteral("a") });
        window = std::make_unique<ResultWindow>(workbook, nullptr, [] {});
    }

    SheetView *view() const { return window->findChild<SheetView *>(QStringLiteral("sheetView")); }
    SheetTabStrip *tabs() const { return window->findChild<SheetTabStrip *>(QStringLiteral("sheetTabs")); }

    Workbook workbook;
    std::unique_ptr<ResultWindow> window;
};

} // namespace

// The window follows an import that changes the workbook many times between two turns of the
// event loop (or many times a second): it catches up once, and keeps what did not change.
class TestWindowRefresh final : public QObject
{
    Q_OBJECT

private slots:
    void scheduled_manyChangesOneUpdate();
    void growingSheet_keepsModelAndMovesToSelection_data();
    void growingSheet_keepsModelAndMovesToSelection();
    void sheetsAddedAndRenamed_tabsFollow();
    void tenThousandSheets_onlyTabsInViewLaidOut();
};

void TestWindowRefresh::scheduled_manyChangesOneUpdate()
{
    Window w;
    QAbstractItemModel *model = w.view()->model();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    Worksheet &sheet = w.workbook.sheet(0);
    for (int i = 0; i < 5; ++i) {
        // Cells at rows 100, 150, 200, 250 and 300; the last one makes the model 301 rows.
        sheet.setCell(100 + i * 50, 0, QStringLiteral("row %1").arg(i));
        w.window->scheduleRefresh();
    }
    QCOMPARE(model->rowCount(), 100); // nothing yet: the refresh waits for the event loop
    // All five changes arrive as one rowsInserted and no reset.
    QTRY_COMPARE(inserted.size(), 1);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(model->rowCount(), 301);
    QCOMPARE(model->index(300, 0).data().toString(), QStringLiteral("row 4"));
    // Nothing left over for a later turn.
    QTest::qWait(150);
    QCOMPARE(inserted.size(), 1);
}

void TestWindowRefresh::growingSheet_keepsModelAndMovesToSelection_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    // Traced: 50 rows plus the selection row give 51, below the minimum, so the counts stay 100 by
    // 26.
    QTest::newRow("within the minimum grid") << 50 << 3;
    QTest::newRow("more rows") << 1000 << 1;
    QTest::newRow("more columns") << 1 << 40;
}

void TestWindowRefresh::growingSheet_keepsModelAndMovesToSelection()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    Window w;
    QAbstractItemModel *model = w.view()->model();
    Worksheet &sheet = w.workbook.sheet(0);
    sheet.setCell(rows - 1, columns - 1, QStringLiteral("last"));
    // The selection one row below the data adds a row: rows plus one.
    sheet.select(rows, 0); // where a paste leaves the selection
    w.window->refresh();
    // The model pointer is unchanged, so the sheet grew inside the same model.
    QCOMPARE(w.view()->model(), model);
    QCOMPARE(model->rowCount(), std::max(100, rows + 1));
    QCOMPARE(model->columnCount(), std::max(26, columns));
    QCOMPARE(model->index(rows - 1, columns - 1).data().toString(), QStringLiteral("last"));
    // The view's current cell follows the sheet's selection.
    QCOMPARE(w.view()->currentIndex(), model->index(rows, 0));
    QVERIFY(w.view()->selectionModel()->isSelected(model->index(rows, 0)));
}

void TestWindowRefresh::sheetsAddedAndRenamed_tabsFollow()
{
    Window w;
    QAbstractItemModel *first = w.view()->model();
    for (int i = 0; i < 3; ++i) {
        // The expected tab order holds only if each inserted sheet becomes the active one, so that
        // the next sheet goes after it.
        Worksheet &added = w.workbook.insertSheet(w.workbook.activeIndex() + 1, w.workbook.takeDefaultSheetName());
        added.setName(QStringLiteral("Doc %1").arg(i));
        added.setCell(0, 0, QStringLiteral("text %1").arg(i));
        w.window->scheduleRefresh();
    }
    // QTRY waits for the scheduled refresh to run in the event loop.
    QTRY_COMPARE(w.tabs()->count(), 4);
    QStringList texts;
    for (int i = 0; i < w.tabs()->count(); ++i)
        texts << w.tabs()->tabText(i);
    QCOMPARE(texts,
        (QStringList {
            QStringLiteral("Sheet1"), QStringLiteral("Doc 0"), QStringLiteral("Doc 1"), QStringLiteral("Doc 2") }));
    QCOMPARE(w.tabs()->currentIndex(), 3);
    // The view shows the last sheet added.
    QCOMPARE(w.view()->model()->index(0, 0).data().toString(), QStringLiteral("text 2"));
    // Back to the first sheet: its model was kept, not made anew.
    w.tabs()->setCurrentIndex(0);
    QCOMPARE(w.view()->model(), first);
    QCOMPARE(w.view()->model()->index(0, 0).data().toString(), QStringLiteral("a"));
}

void TestWindowRefresh::tenThousandSheets_onlyTabsInViewLaidOut()
{
    Window w;
    for (int i = 1; i < 10'000; ++i)
        w.workbook.insertSheet(i, QStringLiteral("Document number %1").arg(i + 1));
    w.window->resize(900, 500);
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    w.window->refresh();
    SheetTabStrip *tabs = w.tabs();
    QCOMPARE(tabs->count(), 10'000);
    // After the refresh the last sheet's tab is current.
    QCOMPARE(tabs->currentIndex(), 9'999);
    QVERIFY(!tabs->tabRect(9'999).isEmpty());
    QVERIFY(tabs->tabRect(9'999).right() < tabs->width());
    // A tab that is not laid out has an empty rectangle.
    QVERIFY(tabs->tabRect(0).isEmpty());
    // Fewer than a hundred tabs fit in the 900-pixel window, all at the end of the strip.
    QVERIFY(tabs->firstShownTab() > 9'900);

    tabs->setCurrentIndex(0);
    // Choosing a tab makes its sheet the workbook's active sheet.
    QCOMPARE(w.workbook.activeIndex(), 0);
    QVERIFY(!tabs->tabRect(0).isEmpty());
    QVERIFY(tabs->tabRect(9'999).isEmpty());
    // A renamed sheet is measured again: its tab grows with its name.
    const int before = tabs->tabRect(1).width();
    w.workbook.sheet(1).setName(QStringLiteral("A much longer name than it had before"));
    w.window->refresh();
    QVERIFY(tabs->tabRect(1).width() > before);
    // The tab after it moves up to start right where the longer tab now ends.
    QCOMPARE(tabs->tabRect(2).left(), tabs->tabRect(1).right() + 1);
}

QTEST_MAIN(TestWindowRefresh)
#include "tst_window_refresh.moc"
