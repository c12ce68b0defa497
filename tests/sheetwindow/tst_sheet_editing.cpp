/*
 * Drives a shown ResultWindow over a three-row sheet through typing, the content line, the
 * clipboard and its actions, then checks the cells, the cursor, undo and redo, the save question
 * and the selection status text. The Editing fixture builds the workbook, gives the window a
 * ScriptedPrompts so message boxes are answered by the test instead of waiting for a user, and
 * offers helpers that move the current cell, select blocks, trigger actions by object name and
 * read back a grid of cells. Each test builds its own Editing, so tests share no state except the
 * application clipboard.
 */
#include "servers/sheet/ResultWindow.h"
#include "servers/sheet/SheetView.h"
#include "servers/sheet/Workbook.h"
#include "support/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTest>

using namespace servers::sheet;
using platform::Prompts;
using platform::ScriptedPrompts;

namespace {

using Cells = QList<QStringList>;

// A shown result window over a small sheet, boxes answered by the test.
struct Editing
{
    Editing()
        : workbook(QStringLiteral("Book1"))
    {
        Worksheet &sheet = workbook.insertSheet(0, QStringLiteral("Sheet1"));
        sheet.setRow(0, { QStringLiteral("a"), QStringLiteral("1") });
        sheet.setRow(1, { QStringLiteral("b"), QStringLiteral("2,5") });
        sheet.setRow(2, { QStringLiteral("c"), QStringLiteral("-3.5") });
        // The prompts are set before the window is shown, so any box it raises goes to the script.
        window = new ResultWindow(workbook, nullptr, [] {});
        window->setPrompts(&prompts);
        window->show();
        // Kept for the test to check: key clicks reach the editor only once the window is active
        // and focused.
        active = QTest::qWaitForWindowActive(window);
        view = window->findChild<SheetView *>(QStringLiteral("sheetView"));
        view->setFocus();
    }

    // If the window has already deleted itself after closing, the QPointer is null and this delete
    // does nothing.
    ~Editing() { delete window.data(); }

    Worksheet &sheet() { return workbook.sheet(0); }
    // The 4 by 3 default covers the three filled rows, one row below them and a third column,
    // which is as far as the first test's edits reach (row 3, column 2).
    Cells cells(int rows = 4, int columns = 3)
    {
        Cells grid;
        for (int r = 0; r < rows; ++r) {
            QStringList row;
            for (int c = 0; c < columns; ++c)
                row << sheet().cell(r, c);
            grid << row;
        }
        return grid;
    }
    void go(int row, int column)
    {
        // ClearAndSelect makes the new current cell the only selected one.
        view->selectionModel()->setCurrentIndex(view->model()->index(row, column), QItemSelectionModel::ClearAndSelect);
    }
    // The current cell is set first because go() clears the selection; the block selected
    // afterwards then replaces that single cell.
    void select(int top, int left, int bottom, int right)
    {
        go(top, left);
        view->selectionModel()->select(
            QItemSelection(view->model()->index(top, left), view->model()->index(bottom, right)),
            QItemSelectionModel::ClearAndSelect);
    }
    void trigger(const char *action) { window->findChild<QAction *>(QString::fromLatin1(action))->trigger(); }
    void finishEditing() { QCoreApplication::processEvents(); } // the delegate commits queued
    QString status() { return window->findChild<QLabel *>(QStringLiteral("selectionStatus"))->text(); }

    Workbook workbook;
    ScriptedPrompts prompts;
    QPointer<ResultWindow> window; // deletes itself once closed
    SheetView *view = nullptr;
    bool active = false;
};

} // namespace

class TestSheetEditing final : public QObject
{
    Q_OBJECT

private slots:
    void everyEdit_undoneAndRedoneToTheCell();
    void copy_givesExactTabSeparatedTextAndHtmlTable();
    void paste_fromOtherPrograms_data();
    void paste_fromOtherPrograms();
    void saveQuestion_onlyAfterAChange();
    void statusBar_countsAndSumsNumbersAmongText();
};

void TestSheetEditing::everyEdit_undoneAndRedoneToTheCell()
{
    Editing e;
    QVERIFY(e.active);
    const Cells original = e.cells();

    // Typing replaces the cell; Enter moves down.
    e.go(0, 0);
    // The first key goes to the view and opens an editor holding "n", which replaces the old "a";
    // the rest is typed into whatever has focus, which is that editor.
    QTest::keyClick(e.view, Qt::Key_N);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ew"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    e.finishEditing();
    QCOMPARE(e.sheet().cell(0, 0), QStringLiteral("new"));
    QCOMPARE(e.view->currentIndex().row(), 1);
    // F2 edits in place; Tab moves right.
    e.go(1, 0);
    QTest::keyClick(e.view, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("b"));
    // Moves the cursor to the end without selecting, so "+" is appended to "b" instead of
    // replacing it.
    editor->end(false);
    QTest::keyClicks(editor, QStringLiteral("+"));
    QTest::keyClick(editor, Qt::Key_Tab);
    e.finishEditing();
    QCOMPARE(e.sheet().cell(1, 0), QStringLiteral("b+"));
    QCOMPARE(e.view->currentIndex().column(), 1);
    // The content line writes the current cell.
    e.go(3, 2);
    auto *line = e.window->findChild<QLineEdit *>(QStringLiteral("contentText"));
    line->setFocus();
    QTest::keyClicks(line, QStringLiteral("far"));
    QTest::keyClick(line, Qt::Key_Return);
    // Checked without processing events: the content line is expected to write the cell at once,
    // unlike the delegate.
    QCOMPARE(e.sheet().cell(3, 2), QStringLiteral("far"));
    // Delete clears the selection, cut empties what it copies, paste writes a block.
    e.select(0, 1, 2, 1);
    e.view->setFocus();
    // Column B, rows 1 to 3, is cleared in one go: "1", "2,5" and "-3.5" all become empty.
    QTest::keyClick(e.view, Qt::Key_Delete);
    QCOMPARE(e.sheet().cell(2, 1), QString());
    e.select(2, 0, 2, 0);
    e.trigger("actionCut");
    QCOMPARE(e.sheet().cell(2, 0), QString());
    e.go(2, 1);
    e.trigger("actionPaste");
    QCOMPARE(e.sheet().cell(2, 1), QStringLiteral("c"));
    const Cells changed = e.cells();
    // Traced: A1 typed, A2 edited, B1 to B3 deleted, A3 cut and pasted into B3, C4 written from
    // the content line.
    QCOMPARE(changed, (Cells { { "new", "", "" }, { "b+", "", "" }, { "", "c", "" }, { "", "", "far" } }));

    QAction *undo = e.window->findChild<QAction *>(QStringLiteral("actionUndo"));
    QAction *redo = e.window->findChild<QAction *>(QStringLiteral("actionRedo"));
    QCOMPARE(redo->shortcuts(),
        (QList<QKeySequence> { QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z")) }));
    int steps = 0;
    while (undo->isEnabled()) {
        undo->trigger();
        ++steps;
    }
    // Six steps: the typed A1, the F2 edit, the content line, Delete over three cells, the cut and
    // the paste. Each one counts as a single step.
    QCOMPARE(steps, 6);
    QCOMPARE(e.cells(), original);
    // Undoing the first edit last leaves the cursor on A1.
    QCOMPARE(e.view->currentIndex().row(), 0); // the undone cell is shown
    QCOMPARE(e.view->currentIndex().column(), 0);
    while (redo->isEnabled())
        redo->trigger();
    QCOMPARE(e.cells(), changed);
}

void TestSheetEditing::copy_givesExactTabSeparatedTextAndHtmlTable()
{
    Editing e;
    // Written to the sheet directly, so the window only shows it after refresh().
    e.sheet().setCell(1, 2, QStringLiteral("<b> & \"q\""));
    e.window->refresh();
    e.select(0, 1, 1, 2);
    e.trigger("actionCopy");
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // B1:C2 as text: cells joined by tabs and every row ended by CRLF, the last one included; the
    // empty C1 leaves "1" followed by a bare tab.
    QCOMPARE(data->text(), QStringLiteral("1\t\r\n2,5\t<b> & \"q\"\r\n"));
    // The HTML form escapes <, >, & and the double quote in the cell text.
    QVERIFY2(
        data->html().contains(QLatin1String(
            "<table><tr><td>1</td><td></td></tr><tr><td>2,5</td><td>&lt;b&gt; &amp; &quot;q&quot;</td></tr></table>")),
        qPrintable(data->html()));

    // Whole columns copy the rows that hold cells, not a million empty ones.
    e.view->selectColumn(0);
    e.trigger("actionCopy");
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->text(), QStringLiteral("a\r\nb\r\nc\r\n"));
    // Two separate blocks cannot be copied as one table.
    e.select(0, 0, 0, 0);
    // Adding C3 with Select leaves two separate ranges, which copy refuses with one message.
    e.view->selectionModel()->select(e.view->model()->index(2, 2), QItemSelectionModel::Select);
    e.trigger("actionCopy");
    QCOMPARE(e.prompts.messages().size(), 1);
    QVERIFY(e.prompts.messages().constFirst().text.contains(QLatin1String("one rectangular selection")));
}

void TestSheetEditing::paste_fromOtherPrograms_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<Cells>("expected");
    // An empty first field in the second row must land as an empty cell, not shift "z" left.
    QTest::newRow("tab-separated text") << "text/plain"
                                        << "x\ty\r\n\tz\r\n"
                                        << Cells { { "x", "y" }, { "", "z" } };
    // Entities are decoded and a <br> becomes a line break inside the cell.
    QTest::newRow("HTML table from a browser")
        << "text/html"
        << "<meta charset='utf-8'><table><tbody><tr><td>x</td><td>y &amp; z</td></tr>"
           "<tr><td>2</td><td>Zeile<br>zwei</td></tr></tbody></table>"
        << Cells { { "x", "y & z" }, { "2", "Zeile\nzwei" } };
}

void TestSheetEditing::paste_fromOtherPrograms()
{
    QFETCH(QString, format);
    QFETCH(QString, payload);
    QFETCH(Cells, expected);
    Editing e;
    auto *data = new QMimeData;
    // setData stores the payload raw under the given format, so the HTML row is read as HTML and
    // not as plain text.
    data->setData(format, payload.toUtf8());
    // QClipboard takes ownership of the mime data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    e.go(0, 0);
    e.trigger("actionPaste");
    QCOMPARE(e.cells(2, 2), expected);
    // One step undoes the whole paste; the pasted block was selected.
    QCOMPARE(e.view->selectionModel()->selectedIndexes().size(), 4);
    e.trigger("actionUndo");
    QCOMPARE(e.cells(2, 2), (Cells { { "a", "1" }, { "b", "2,5" } }));
}

void TestSheetEditing::saveQuestion_onlyAfterAChange()
{
    Editing e;
    // A window with no edits closes at once and raises no box.
    QVERIFY(e.window->close()); // nothing changed: no question
    QVERIFY(e.prompts.messages().isEmpty());

    Editing changed;
    changed.go(0, 0);
    // Going through the model's setData is enough to mark the workbook changed.
    changed.view->model()->setData(changed.view->currentIndex(), QStringLiteral("edited"));
    // Cancel on the save question keeps the window open, so close() returns false.
    changed.prompts.queueAnswer(Prompts::Answer::Cancel);
    QVERIFY(!changed.window->close());
    QCOMPARE(changed.prompts.messages().size(), 1);
    // Renaming a sheet is a change as well.
    Editing renamed;
    QVERIFY(renamed.window->renameSheet(0, QStringLiteral("Results")));
    QVERIFY(renamed.workbook.isModified());
}

void TestSheetEditing::statusBar_countsAndSumsNumbersAmongText()
{
    Editing e;
    e.select(0, 0, 2, 1);
    // A1:B3 holds six filled cells; only "1" and "-3.5" read as numbers, so the sum is -2.5 and
    // the average over those two is -1.25.
    QTRY_COMPARE(e.status(), QStringLiteral("Count: 6   Sum: -2.5   Average: -1.25")); // "2,5" is text
    e.select(0, 0, 2, 0);
    // Column A has only text: the count stays, sum and average are left out.
    QTRY_COMPARE(e.status(), QStringLiteral("Count: 3"));
    e.view->selectColumn(1);
    QTRY_COMPARE(e.status(), QStringLiteral("Count: 3   Sum: -2.5   Average: -1.25"));
    e.go(0, 1);
    // A single current cell shows no status at all.
    QTRY_COMPARE(e.status(), QString());
}

QTEST_MAIN(TestSheetEditing)
#include "tst_sheet_editing.moc"
