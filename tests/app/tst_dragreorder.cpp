/*
 * Drives DragReorder directly on a FileListView that shows a FileList. Fixture::run turns a script
 * of clicks, presses, moves and list edits into calls on the drag and the list. Each test then
 * compares the list's texts, its selection and draggedPosition. Row numbers in scripts and
 * expectations are 1-based, and pointOver turns row k into the centre of model row k-1.
 * scrollsOnlyAtAnExchange changes the screen y that the drag reads through its lambda, to test
 * which heights scroll.
 */
#include "app/DragReorder.h"
#include "app/FileListView.h"
#include "filelist/FileList.h"

#include <QHeaderView>
#include <QtTest/QTest>

using namespace app;

namespace {

// A list of rows "a", "b", ... made from a string of letters, or a given list.
QStringList rows(const QString &letters)
{
    QStringList result;
    for (QChar letter : letters)
        result << QString(letter);
    return result;
}

} // namespace

// The drag logic on a bare list, driven step by step: "click k" selects row k and reports the item
// click, "down"/"up" are a button press and release, "move k" moves over row k, "move empty" below
// the last row, "move heading" over the column heading, "remove k" / "insert k x" / "clear" /
// "append x" edit the list in between.
class DragReorderTest final : public QObject
{
    Q_OBJECT

private:
    // Members are built in order, so view, list and screen exist before drag is constructed from
    // them.
    struct Fixture
    {
        Fixture()
            : drag(list, [this] { return screen; })
        {
            view.showList(&list);
            view.setRootIsDecorated(false);
            view.setSelectionMode(QAbstractItemView::SingleSelection);
            // As on the main window: only the exchanges scroll the list.
            view.setAutoScroll(false);
            view.resize(300, 200);
            view.show();
        }
        QPoint pointOver(const QString &where) const
        {
            // "empty" is two pixels above the viewport's bottom, below the last row when the rows
            // do not fill the view. "heading" has a negative y, half a header height above the
            // viewport.
            if (where == QLatin1String("empty"))
                return QPoint(10, view.viewport()->height() - 2);
            if (where == QLatin1String("heading"))
                return QPoint(10, -view.header()->height() / 2);
            // Any other word is a 1-based row number.
            return view.visualRect(view.model()->index(where.toInt() - 1, 0)).center();
        }
        void run(const QString &script)
        {
            // Steps are split on ';' and words on spaces. step.value gives an empty string for a
            // missing word.
            for (const QString &raw : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QStringList step = raw.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                const QString verb = step.value(0);
                if (verb == QLatin1String("click")) {
                    list.select(step.value(1).toInt());
                    drag.itemClicked();
                } else if (verb == QLatin1String("down")) {
                    drag.buttonPressed();
                } else if (verb == QLatin1String("up")) {
                    drag.buttonReleased();
                } else if (verb == QLatin1String("move")) {
                    drag.pointerMoved(pointOver(step.value(1)));
                } else if (verb == QLatin1String("remove")) {
                    list.remove(step.value(1).toInt());
                } else if (verb == QLatin1String("insert")) {
                    list.insert(step.value(1).toInt(), step.value(2));
                } else if (verb == QLatin1String("append")) {
                    list.append(step.value(1));
                } else if (verb == QLatin1String("clear")) {
                    list.clear();
                } else {
                    // QFAIL returns from run, so no later step executes.
                    QFAIL(qPrintable(QStringLiteral("unknown step ") + raw));
                }
            }
        }

        FileListView view;
        filelist::FileList list;
        // Up scrolling happens at 304 and below and down scrolling at 365 and above, as
        // scrollsOnlyAtAnExchange_data shows.
        QPoint screen { 0, 330 }; // between the scroll thresholds
        DragReorder drag;
    };

private slots:
    void drags_data()
    {
        QTest::addColumn<QStringList>("initial");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("dragged");

        // Each move exchanges neighbours: abcdefgh becomes abdcefgh, then abdecfgh, then abdefcgh,
        // with c ending at 6.
        QTest::newRow("slowly from 3 over 4, 5, 6")
            << rows("abcdefgh") << "click 3; down; move 4; move 5; move 6" << rows("abdefcgh") << 6 << 6;
        // A single move from 3 to 6 exchanges c and f directly and leaves d and e in place.
        QTest::newRow("a jump from 3 to 6 trades only those two")
            << rows("abcdefgh") << "click 3; down; move 6" << rows("abfdecgh") << 6 << 6;
        QTest::newRow("upwards") << rows("abcdef") << "click 5; down; move 4; move 3" << rows("abecdf") << 3 << 3;
        // After move 3 the list reads a b x x c. The end state has c at 3 and both x rows below
        // it, with the dragged one at 5.
        QTest::newRow("a duplicate path is passed over")
            << QStringList { "a", "x", "b", "x", "c" } << "click 2; down; move 3; move 4; move 5"
            << QStringList { "a", "b", "c", "x", "x" } << 5 << 5;
        // Moving over the dragged row's own position changes nothing. Move 4 gives abdce, the
        // repeated move 4 is over c itself, and move 3 swaps it back.
        QTest::newRow("back over itself")
            << rows("abcde") << "click 3; down; move 3; move 4; move 4; move 3" << rows("abcde") << 3 << 3;
        QTest::newRow("empty space and the heading change nothing")
            << rows("abc") << "click 2; down; move empty; move heading" << rows("abc") << 2 << 2;
        // A release ends the drag, so the moves that follow reorder nothing.
        QTest::newRow("after the release")
            << rows("abcd") << "click 2; down; up; move 3; move 4" << rows("abcd") << 2 << 2;
        // With no item click there is no row to drag, so draggedPosition is 0. A selected value of
        // 0 skips the selection check.
        QTest::newRow("before the first item click")
            << rows("abcd") << "down; move 2; move 3" << rows("abcd") << 0 << 0;
        // The press on empty space still drags b, the row clicked last, so move 4 exchanges b and
        // d: abcde becomes adcbe.
        QTest::newRow("a press on empty space drags the clicked row")
            << rows("abcde") << "click 2; up; down; move empty; move 4" << rows("adcbe") << 4 << 4;
        // Once the clicked row is gone, the drag has nothing to move and reports 0.
        QTest::newRow("the clicked row removed before the drag")
            << rows("abcd") << "click 2; up; remove 2; down; move 1; move 3" << rows("acd") << 0 << 0;
        QTest::newRow("the list cleared and refilled")
            << rows("abc") << "click 2; up; clear; append p; append q; down; move 1; move 2" << rows("pq") << 0 << 0;
        // Removing a leaves bcde with c at 2, so move 4 exchanges c and e: bedc.
        QTest::newRow("rows removed above follow the reference")
            << rows("abcde") << "click 3; up; remove 1; down; move 4" << rows("bedc") << 4 << 4;
        // Inserting z gives zabcd with b at 3, so move 4 exchanges b and c.
        QTest::newRow("rows inserted above follow the reference")
            << rows("abcd") << "click 2; up; insert 1 z; down; move 4" << QStringList { "z", "a", "c", "b", "d" } << 4
            << 4;
    }

    void drags()
    {
        QFETCH(QStringList, initial);
        QFETCH(QString, script);
        QFETCH(QStringList, expected);
        QFETCH(int, selected);
        QFETCH(int, dragged);

        // A new Fixture for each data row, so no drag state carries from one row to the next.
        Fixture fixture;
        fixture.list.appendAll(initial);
        fixture.run(script);
        QCOMPARE(fixture.list.texts(), expected);
        // Rows that were never exchanged keep whatever the click selected.
        if (selected != 0)
            QCOMPARE(fixture.list.selectedPosition(), selected);
        QCOMPARE(fixture.drag.draggedPosition(), dragged);
    }

    void scrollsOnlyAtAnExchange_data()
    {
        QTest::addColumn<int>("screenY");
        QTest::addColumn<bool>("downwards");
        QTest::addColumn<int>("shift");

        // Downwards, y of 365 or more scrolls one row. Upwards, y of 304 or less scrolls one row
        // back. Heights 305 to 364 scroll in neither direction.
        QTest::newRow("down at 365") << 365 << true << 1;
        QTest::newRow("down at 900") << 900 << true << 1;
        QTest::newRow("down at 364 stays") << 364 << true << 0;
        QTest::newRow("down at 305 stays") << 305 << true << 0;
        QTest::newRow("up at 304") << 304 << false << -1;
        QTest::newRow("up at 0") << 0 << false << -1;
        QTest::newRow("up at 305 stays") << 305 << false << 0;
        QTest::newRow("up at 364 stays") << 364 << false << 0;
    }

    void scrollsOnlyAtAnExchange()
    {
        QFETCH(int, screenY);
        QFETCH(bool, downwards);
        QFETCH(int, shift);

        Fixture fixture;
        QStringList many;
        // Forty rows in a 200-pixel view, scrolled so that model row 10 (position 11) is on top,
        // leave rows hidden above and below.
        for (int i = 1; i <= 40; ++i)
            many << QStringLiteral("/docs/%1.docx").arg(i);
        fixture.list.appendAll(many);
        fixture.view.scrollTo(fixture.view.model()->index(10, 0), QAbstractItemView::PositionAtTop);
        // rowAt gives the 1-based row under a point two pixels into the viewport.
        const auto topRow = [&] { return fixture.list.rowAt(QPoint(5, 2)); };
        // The last row shown in full.
        const auto bottomRow = [&] {
            int row = topRow();
            // The 1-based row is used here as a 0-based index, so the loop tests the row after it.
            // For example, with top 11 it first looks at position 12, and it stops on the last
            // position whose successor reaches the viewport's bottom.
            while (fixture.view.visualRect(fixture.view.model()->index(row, 0)).bottom()
                < fixture.view.viewport()->height())
                ++row;
            return row;
        };
        const int top = topRow();
        QCOMPARE(top, 11);
        fixture.screen.setY(screenY);

        // Drag from the row next to the edge onto the edge row itself.
        const int edge = downwards ? bottomRow() : top;
        // Starting one row inward of the edge, a single move lands on the edge row and makes
        // exactly one exchange.
        const int from = downwards ? edge - 1 : edge + 1;
        fixture.run(QStringLiteral("click %1; down; move %2").arg(from).arg(edge));
        QCOMPARE(fixture.drag.draggedPosition(), edge);
        QCOMPARE(topRow(), top + shift);

        // Holding the pointer still over the same row scrolls nothing more.
        const int afterExchange = topRow();
        // Model index edge-1 is position edge, the dragged row itself, so this move exchanges
        // nothing.
        fixture.drag.pointerMoved(fixture.view.visualRect(fixture.view.model()->index(edge - 1, 0)).center());
        QCOMPARE(topRow(), afterExchange);
    }
};

QTEST_MAIN(DragReorderTest)
#include "tst_dragreorder.moc"
