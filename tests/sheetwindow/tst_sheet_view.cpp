/*
 * Renders sheets in a real ResultWindow and checks how SheetView lets text run over neighbouring
 * cells, how spreadsheet keys move the cursor, and how a header double-click fits a column to its
 * text. Grid holds the workbook and its first sheet; each test fills the sheet first and only then
 * calls open(), which shows the window at a fixed size and sets the default column width to 80
 * pixels so widths are predictable. open() returns null when the window is never exposed, and each
 * test checks for that.
 */
#include "servers/sheet/ResultWindow.h"
#include "servers/sheet/SheetView.h"
#include "servers/sheet/Workbook.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace servers::sheet;

namespace {

// A real result window, shown offscreen, over one sheet the test fills.
struct Grid
{
    Grid()
        : workbook(QStringLiteral("Book1"))
        , sheet(workbook.insertSheet(0, QStringLiteral("Sheet1")))
    { }

    SheetView *open()
    {
        // Built with no parent and a callback that does nothing.
        window = std::make_unique<ResultWindow>(workbook, nullptr, [] {});
        window->resize(900, 600);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        auto *view = window->findChild<SheetView *>(QStringLiteral("sheetView"));
        view->horizontalHeader()->setDefaultSectionSize(80);
        return view;
    }

    // Declared before sheet because sheet is bound in the initializer list to a sheet the workbook
    // creates.
    Workbook workbook;
    Worksheet &sheet;
    // Members are destroyed in reverse order, so the window goes before the workbook it shows.
    std::unique_ptr<ResultWindow> window;
};

const QString kLong = QString(40, QLatin1Char('m')); // far wider than two default columns
const QString kArabic = QStringLiteral("مرحبا بالعالم هذا نص طويل جدا يمتد إلى اليسار");

} // namespace

class TestSheetView final : public QObject
{
    Q_OBJECT

private slots:
    void overflow_runsOverEmptyCellsAndIsCutAtFilledOnes();
    void keyboard_spreadsheetMoves_data();
    void keyboard_spreadsheetMoves();
    void fitWidth_widestSampledTextNoWiderThanView();
};

void TestSheetView::overflow_runsOverEmptyCellsAndIsCutAtFilledOnes()
{
    Grid g;
    g.sheet.setCell(0, 0, kLong); // A1 runs over B1, cut at C1
    g.sheet.setCell(0, 2, QStringLiteral("x"));
    g.sheet.setCell(1, 0, kLong); // A2 runs on freely
    g.sheet.setCell(2, 0, QStringLiteral("short")); // fits its cell
    g.sheet.setCell(3, 0, QStringLiteral("12345678901234")); // a number never runs on
    g.sheet.setCell(4, 4, kArabic); // right-to-left text runs to the left
    g.sheet.setCell(5, 0, kLong); // both want B6: the left one has it
    g.sheet.setCell(5, 2, kArabic);
    g.sheet.setCell(6, 3, kLong); // D7, scrolled out of view to the left, still runs into it
    SheetView *view = g.open();
    QVERIFY(view);

    const auto run = [view](int row, int column) {
        const TextRun r = view->textRun(row, column);
        // Read as the first and last column the text covers, and whether it is cut short.
        return QList<int> { r.first, r.last, r.cut ? 1 : 0 };
    };
    // A1 spreads into the empty B1 and is cut before the filled C1.
    QCOMPARE(run(0, 0), (QList<int> { 0, 1, 1 }));
    QCOMPARE(run(0, 2), (QList<int> { 2, 2, 0 }));
    // Nothing stops A2, so it reaches at least column C and is not cut.
    const QList<int> free = run(1, 0);
    QCOMPARE(free.at(0), 0);
    QVERIFY(free.at(1) >= 2);
    QCOMPARE(free.at(2), 0);
    QCOMPARE(run(2, 0), (QList<int> { 0, 0, 0 }));
    // The number keeps to its own cell even though it does not fit, and is marked cut.
    QCOMPARE(run(3, 0), (QList<int> { 0, 0, 1 }));
    QCOMPARE(view->textRun(3, 0).placement, TextPlacement::Number);
    // The right-to-left text ends in its own column E and starts somewhere left of it.
    const QList<int> rtl = run(4, 4);
    QVERIFY(rtl.at(0) < 4);
    QCOMPARE(rtl.at(1), 4);
    QCOMPARE(run(5, 0), (QList<int> { 0, 1, 1 }));
    // A6 has already taken B6, so C6's right-to-left text stays in C and is cut.
    QCOMPARE(run(5, 2), (QList<int> { 2, 2, 1 }));
    // An empty row has no run, which column -1 marks.
    QCOMPARE(view->textRun(7, 0).column, -1); // empty

    // The border between A1 and B1 is hidden under the text; the one before the filled C1 is drawn.
    const QImage shot = view->viewport()->grab().toImage();
    const QColor base = view->palette().color(QPalette::Base);
    // Probes row 1, where A2's text runs freely, two pixels below the row's top and one pixel left
    // of column B: only the background is there.
    QCOMPARE(QColor(shot.pixel(view->columnViewportPosition(1) - 1, view->rowViewportPosition(1) + 2)), base);
    // In row 0, just left of column C, a grid line is drawn because C1 is filled.
    QVERIFY(QColor(shot.pixel(view->columnViewportPosition(2) - 1, view->rowViewportPosition(0) + 2)) != base);

    view->horizontalScrollBar()->setValue(5);
    // Waits until the scroll has moved column D out of view to the left.
    QTRY_VERIFY(view->columnAt(0) >= 4);
    QCOMPARE(view->textRun(6, 3).first, 3);
    // The run of D7 is still worked out from its own column and reaches into the columns now in
    // view.
    QVERIFY(view->textRun(6, 3).last >= view->columnAt(0));
}

void TestSheetView::keyboard_spreadsheetMoves_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // QPoint holds column as x and row as y, so QPoint(0, 4) is A5.
    QTest::addColumn<QPoint>("from"); // (column, row)
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("selected"); // cells selected afterwards

    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The data: A1:A5 filled, A8 filled, C1 filled, a last used cell at E10.
    QTest::newRow("ctrl+down inside a block: its end")
        << int(Qt::Key_Down) << ctrl << QPoint(0, 0) << QPoint(0, 4) << 1;
    QTest::newRow("ctrl+down at a block's end: the next block")
        << int(Qt::Key_Down) << ctrl << QPoint(0, 4) << QPoint(0, 7) << 1;
    // Past the last filled cell in the column, Ctrl+Down goes to row 99, the last row of the
    // 100-row grid.
    QTest::newRow("ctrl+down past the data: the last row")
        << int(Qt::Key_Down) << ctrl << QPoint(0, 7) << QPoint(0, 99) << 1;
    // B1 is empty, so Ctrl+Right jumps over it to C1.
    QTest::newRow("ctrl+right from a filled cell: the next filled")
        << int(Qt::Key_Right) << ctrl << QPoint(0, 0) << QPoint(2, 0) << 1;
    // From the empty A7, Ctrl+Up stops at A5, the end of the block above.
    QTest::newRow("ctrl+up from below: the block's end")
        << int(Qt::Key_Up) << ctrl << QPoint(0, 6) << QPoint(0, 4) << 1;
    QTest::newRow("ctrl+left at the edge stays") << int(Qt::Key_Left) << ctrl << QPoint(0, 3) << QPoint(0, 3) << 1;
    // Extending from A1 to A5 selects all five cells.
    QTest::newRow("ctrl+shift+down extends") << int(Qt::Key_Down) << ctrlShift << QPoint(0, 0) << QPoint(0, 4) << 5;
    // From B2, Ctrl+End goes to E10, the last used cell.
    QTest::newRow("ctrl+end: the last used cell") << int(Qt::Key_End) << ctrl << QPoint(1, 1) << QPoint(4, 9) << 1;
    QTest::newRow("ctrl+home: A1") << int(Qt::Key_Home) << ctrl << QPoint(3, 40) << QPoint(0, 0) << 1;
    QTest::newRow("shift+right extends") << int(Qt::Key_Right) << int(Qt::ShiftModifier) << QPoint(0, 0) << QPoint(1, 0)
                                         << 2;
}

void TestSheetView::keyboard_spreadsheetMoves()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, selected);
    Grid g;
    for (int row = 0; row < 5; ++row)
        g.sheet.setCell(row, 0, QStringLiteral("a%1").arg(row));
    g.sheet.setCell(7, 0, QStringLiteral("a8"));
    g.sheet.setCell(0, 2, QStringLiteral("c1"));
    g.sheet.setCell(9, 4, QStringLiteral("e10"));
    SheetView *view = g.open();
    QVERIFY(view);
    view->setFocus();
    view->selectionModel()->setCurrentIndex(
        view->model()->index(from.y(), from.x()), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(view, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(view->currentIndex().row(), to.y());
    QCOMPARE(view->currentIndex().column(), to.x());
    QCOMPARE(view->selectionModel()->selectedIndexes().size(), selected);
}

void TestSheetView::fitWidth_widestSampledTextNoWiderThanView()
{
    Grid g;
    g.sheet.setCell(0, 0, QStringLiteral("short"));
    g.sheet.setCell(0, 1, QStringLiteral("short"));
    // 5000 characters are wider than any view, so the fitted width is capped.
    g.sheet.setCell(0, 2, QString(5000, QLatin1Char('w')));
    // The cells are filled before open() so the view starts over the full sheet.
    for (int row = 1; row < 200'000; ++row)
        g.sheet.setCell(row, 1, QStringLiteral("x"));
    // Far down, neither in view nor among the first rows: found by the sample.
    for (int row = 1000; row < 200'000; row += 50)
        g.sheet.setCell(row, 1, QStringLiteral("a rather long cell far down the sheet"));
    SheetView *view = g.open();
    QVERIFY(view);
    QHeaderView *header = view->horizontalHeader();
    const int shortWidth = view->fontMetrics().horizontalAdvance(QStringLiteral("short"));

    // Emitting the signal acts as if the user double-clicked the handle on the right edge of
    // column A.
    emit header->sectionHandleDoubleClicked(0);
    // Fitted to "short" with less than 30 pixels of padding.
    QVERIFY(header->sectionSize(0) >= shortWidth && header->sectionSize(0) < shortWidth + 30);
    emit header->sectionHandleDoubleClicked(1);
    QVERIFY(header->sectionSize(1)
        > view->fontMetrics().horizontalAdvance(QStringLiteral("a rather long cell far down the sheet")));
    emit header->sectionHandleDoubleClicked(2);
    QCOMPARE(header->sectionSize(2), view->viewport()->width());
}

QTEST_MAIN(TestSheetView)
#include "tst_sheet_view.moc"
