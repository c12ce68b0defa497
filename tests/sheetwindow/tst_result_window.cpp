/*
 * Drives a ResultWindow over a three-sheet workbook through its widgets and public calls, with the
 * prompts, save dialog and shell replaced by scripted test doubles. Harness builds the workbook
 * and window and records every save request and close callback. It holds only a weak reference to
 * the token the window keeps alive, so a test can see when the window lets go. Tests cover showing
 * and refreshing sheets, writing user choices back, cell references, tab renaming, the sheet list,
 * closing, saving in both formats, opening a copy elsewhere, picture placement and an
 * automation-held window. Deletion goes through posted deferred-delete events, which tests flush
 * before checking that a window is gone.
 */
#include "XlsxPackage.h"

#include "automation/ClassRegistry.h"
#include "servers/sheet/ResultWindow.h"
#include "servers/sheet/SheetServer.h"
#include "servers/sheet/SheetTabStrip.h"
#include "servers/sheet/SheetView.h"
#include "servers/sheet/Workbook.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QQueue>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace servers::sheet;
using platform::Prompts;
using platform::ScriptedPrompts;

namespace {
// Encodes a solid-colour image of the given size as PNG bytes, so picture tests have real image
// data with a known colour to look for.
QByteArray pngBytes(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A window over a three-sheet workbook, with every seam answered by the test.
struct Harness
{
    Harness()
        : workbook(QStringLiteral("Book1"))
    {
        // Sheet1 holds a and 1 in row 0, Zweite holds b at row 1 column 1, and Third is empty;
        // later tests rely on these contents.
        workbook.insertSheet(0, QStringLiteral("Sheet1")).setRow(0, { QStringLiteral("a"), QStringLiteral("1") });
        workbook.insertSheet(1, QStringLiteral("Zweite")).setCell(1, 1, QStringLiteral("b"));
        workbook.insertSheet(2, QStringLiteral("Third"));
        workbook.setActiveIndex(0);
        // The window receives the only strong reference to this token, so keepAlive expires once
        // the window releases it.
        auto keep = std::make_shared<int>(7);
        keepAlive = keep;
        // The close callback only counts calls, so tests can check that it fires once per real
        // close.
        window = new ResultWindow(workbook, keep, [this] { ++closes; });
        window->setPrompts(&prompts);
        // Each request is recorded, then the next scripted answer is returned; an empty queue
        // answers nullopt, the same as a cancelled dialog.
        window->setSaveDialog([this](const SaveRequest &request) {
            requests << request;
            return saveAnswers.isEmpty() ? std::nullopt : saveAnswers.dequeue();
        });
    }
    // The QPointer is null once the window was deleted through a deferred delete, and deleting
    // null does nothing.
    ~Harness() { delete window.data(); }

    SheetView *view() const { return window->findChild<SheetView *>(QStringLiteral("sheetView")); }
    SheetTabStrip *tabs() const { return window->findChild<SheetTabStrip *>(QStringLiteral("sheetTabs")); }
    QStringList tabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < tabs()->count(); ++i)
            texts << tabs()->tabText(i);
        return texts;
    }
    void answerSave(const QString &path, SaveFormat format) { saveAnswers.enqueue(SaveTarget { path, format }); }
    void answerSaveCancelled() { saveAnswers.enqueue(std::nullopt); }
    // Delivers pending deleteLater requests, which are otherwise handled only by a running event
    // loop.
    void processDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    Workbook workbook;
    ScriptedPrompts prompts;
    std::weak_ptr<void> keepAlive;
    int closes = 0;
    QPointer<ResultWindow> window;
    QList<SaveRequest> requests;
    QQueue<std::optional<SaveTarget>> saveAnswers;
};
} // namespace

class TestResultWindow final : public QObject
{
    Q_OBJECT

private slots:
    void open_showsSheetsInOrderWithA1Selected();
    void refresh_showsAddedSheetAndModelSelection();
    void userChoices_becomeActiveSheetAndSelection();
    void contentLine_showsCurrentCellAndJumpsToTypedReference();
    void sheetTabs_doubleClickRenamesByTheServersRules();
    void sheetList_jumpsToTheChosenSheet();
    void close_asksAboutUnsavedChanges_data();
    void close_asksAboutUnsavedChanges();
    void close_unmodifiedOrDiscarded_asksNothing_data();
    void close_unmodifiedOrDiscarded_asksNothing();
    void saveAs_writesXlsxAndShowsFileName();
    void saveAsCsv_multiSheetWorkbookStaysModified();
    void saveAs_overLimit_offersCsv_data();
    void saveAs_overLimit_offersCsv();
    void saveAs_failure_toldToUser();
    void openInApplication_copyKeptUntilWindowCloses();
    void pictures_drawnAtTheirAnchors();
    void visibleServer_windowKeepsInstanceRunningUntilQuit();
};

void TestResultWindow::open_showsSheetsInOrderWithA1Selected()
{
    Harness h;
    QCOMPARE(h.window->parent(), nullptr);
    QCOMPARE(h.window->windowTitle(), QStringLiteral("Book1 - Paragrid"));
    QCOMPARE(
        h.tabTexts(), (QStringList { QStringLiteral("Sheet1"), QStringLiteral("Zweite"), QStringLiteral("Third") }));
    QCOMPARE(h.tabs()->currentIndex(), 0);
    const QModelIndex current = h.view()->currentIndex();
    QCOMPARE(current.row(), 0);
    QCOMPARE(current.column(), 0);
    QVERIFY(h.view()->selectionModel()->isSelected(current));
    QCOMPARE(current.data().toString(), QStringLiteral("a"));
    // The view shows 100 rows, although the sheet uses only row 0.
    QCOMPARE(h.view()->model()->rowCount(), 100);
}

void TestResultWindow::refresh_showsAddedSheetAndModelSelection()
{
    Harness h;
    Worksheet &added = h.workbook.insertSheet(1, QStringLiteral("Added"));
    added.setCell(9, 3, QStringLiteral("pasted"));
    added.select(10, 0);
    h.workbook.sheet(0).setName(QStringLiteral("Renamed"));
    // Changes made straight to the workbook reach the window only through refresh(): the new
    // sheet, the cell, the selection and the rename.
    h.window->refresh();

    QCOMPARE(h.tabTexts(),
        (QStringList {
            QStringLiteral("Renamed"), QStringLiteral("Added"), QStringLiteral("Zweite"), QStringLiteral("Third") }));
    // After refresh, the tab strip and view follow the workbook's active sheet, index 1, and that
    // sheet's stored selection at row 10, column 0.
    QCOMPARE(h.tabs()->currentIndex(), 1);
    QCOMPARE(h.view()->currentIndex().row(), 10);
    QCOMPARE(h.view()->currentIndex().column(), 0);
    QCOMPARE(h.view()->model()->index(9, 3).data().toString(), QStringLiteral("pasted"));
    QCOMPARE(h.workbook.activeIndex(), 1);
}

void TestResultWindow::userChoices_becomeActiveSheetAndSelection()
{
    Harness h;
    // Choosing a tab sets the workbook's active sheet. Moving the view's current cell stores the
    // selection on that sheet only, so Sheet1 keeps row 0.
    h.tabs()->setCurrentIndex(1);
    QCOMPARE(h.workbook.activeIndex(), 1);
    QCOMPARE(h.view()->model()->index(1, 1).data().toString(), QStringLiteral("b"));

    h.view()->setCurrentIndex(h.view()->model()->index(4, 2));
    QCOMPARE(h.workbook.sheet(1).selectedRow(), 4);
    QCOMPARE(h.workbook.sheet(1).selectedColumn(), 2);
    QCOMPARE(h.workbook.sheet(0).selectedRow(), 0);
}

void TestResultWindow::contentLine_showsCurrentCellAndJumpsToTypedReference()
{
    Harness h;
    const QString multiLine = QStringLiteral("first line\nsecond line, kept whole");
    h.workbook.sheet(0).setCell(4, 1, multiLine);
    h.window->refresh();
    // The window must be shown and exposed so that key clicks and focus changes reach the line
    // edits.
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window));
    auto *reference = h.window->findChild<QLineEdit *>(QStringLiteral("referenceBox"));
    auto *text = h.window->findChild<QLineEdit *>(QStringLiteral("contentText"));
    QVERIFY(reference && text);
    QCOMPARE(reference->text(), QStringLiteral("A1"));
    QCOMPARE(text->text(), QStringLiteral("a"));
    h.view()->setCurrentIndex(h.view()->model()->index(4, 1));
    QCOMPARE(reference->text(), QStringLiteral("B5"));
    QCOMPARE(text->text(), multiLine);

    // Types into the reference box and presses Return, the same way a user jumps to a cell.
    const auto jump = [&](const QString &typed) {
        reference->setFocus();
        reference->setText(typed);
        QTest::keyClick(reference, Qt::Key_Return);
    };
    // References are case-insensitive and one-based: c5000 moves to zero-based row 4999, column 2.
    // The box then shows the normalised C5000, and focus goes back to the view.
    jump(QStringLiteral("c5000"));
    QCOMPARE(h.view()->currentIndex().row(), 4999);
    QCOMPARE(h.view()->currentIndex().column(), 2);
    QCOMPARE(reference->text(), QStringLiteral("C5000"));
    QVERIFY(h.view()->hasFocus());

    // A quoted sheet prefix is matched regardless of case and switches sheets. The range B2:C3
    // selects its four cells, and the box shows the range without the sheet name.
    jump(QStringLiteral("'zweite'!B2:C3"));
    QCOMPARE(h.tabs()->currentIndex(), 1);
    QCOMPARE(h.workbook.activeIndex(), 1);
    QCOMPARE(text->text(), QStringLiteral("b"));
    QCOMPARE(reference->text(), QStringLiteral("B2:C3"));
    QCOMPARE(h.view()->selectionModel()->selectedIndexes().size(), 4);

    // Each bad reference produces one message and leaves the sheet, the selection and the box as
    // they were; A1 notation has no row 0.
    jump(QStringLiteral("Nowhere!A1"));
    jump(QStringLiteral("A0"));
    const QList<ScriptedPrompts::Record> messages = h.prompts.messages();
    QCOMPARE(messages.size(), 2);
    QVERIFY(messages.at(0).text.contains(QLatin1String("no sheet named \"Nowhere\"")));
    QVERIFY(messages.at(1).text.contains(QLatin1String("\"A0\" is not a cell reference")));
    QCOMPARE(h.tabs()->currentIndex(), 1); // nothing moved
    QCOMPARE(reference->text(), QStringLiteral("B2:C3"));
}

void TestResultWindow::sheetTabs_doubleClickRenamesByTheServersRules()
{
    Harness h;
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window));
    SheetTabStrip *tabs = h.tabs();
    const QPoint second = tabs->tabRect(1).center();
    // A single click first makes the second tab current, then the double click opens the inline
    // editor holding its name.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, second);
    QTest::mouseDClick(tabs, Qt::LeftButton, {}, second);
    QLineEdit *editor = tabs->editor();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("Zweite"));

    const auto type = [&](const QString &name) {
        editor->setText(name);
        QTest::keyClick(editor, Qt::Key_Return);
    };
    // Two names are refused, each with a message: one containing a slash, and one matching Third
    // apart from case. The editor stays open and the workbook stays unmodified.
    type(QStringLiteral("Q1/Q2"));
    type(QStringLiteral("THIRD"));
    const QList<ScriptedPrompts::Record> messages = h.prompts.messages();
    QCOMPARE(messages.size(), 2);
    QVERIFY(messages.at(0).text.contains(QLatin1String("contains \"/\"")));
    QVERIFY(messages.at(1).text.contains(QLatin1String("already taken by the sheet \"Third\"")));
    QCOMPARE(h.workbook.sheet(1).name(), QStringLiteral("Zweite"));
    QCOMPARE(tabs->editor(), editor); // still open to mend the name
    QVERIFY(!h.workbook.isModified());

    // An acceptable name is applied to both the workbook and the tab, closes the editor and marks
    // the workbook modified.
    type(QStringLiteral("Zweite Fassung"));
    QCOMPARE(h.workbook.sheet(1).name(), QStringLiteral("Zweite Fassung"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Zweite Fassung"));
    QVERIFY(!tabs->editor());
    QVERIFY(h.workbook.isModified());
}

void TestResultWindow::sheetList_jumpsToTheChosenSheet()
{
    Harness h;
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window));
    // The sheet list opens as a popup frame holding a filter line and a list of all three sheets.
    QTest::mouseClick(h.window->findChild<QWidget *>(QStringLiteral("sheetListButton")), Qt::LeftButton);
    auto *list = qobject_cast<QFrame *>(QApplication::activePopupWidget());
    QVERIFY(list);
    QCOMPARE(list->findChild<QListView *>()->model()->rowCount(), 3);
    auto *filter = list->findChild<QLineEdit *>();
    // Typing thi narrows the list to Third; Return then jumps to index 2 and closes the popup.
    QTest::keyClicks(filter, QStringLiteral("thi"));
    QCOMPARE(list->findChild<QListView *>()->model()->rowCount(), 1);
    QTest::keyClick(filter, Qt::Key_Return);
    QCOMPARE(h.tabs()->currentIndex(), 2);
    QCOMPARE(h.workbook.activeIndex(), 2);
    QVERIFY(!QApplication::activePopupWidget());
}

void TestResultWindow::close_asksAboutUnsavedChanges_data()
{
    // answer is the reply to the unsaved-changes prompt, saveChosen says whether the save dialog
    // then picks a file, and closed says whether the window should end up closed.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveChosen");
    QTest::addColumn<bool>("closed");

    QTest::newRow("no: closes without saving") << int(Prompts::Answer::No) << false << true;
    // Only a Yes that leads to a saved file closes after saving; Cancel, or Yes followed by a
    // cancelled dialog, keeps the window open.
    QTest::newRow("cancel: stays open") << int(Prompts::Answer::Cancel) << false << false;
    QTest::newRow("yes and saved: closes") << int(Prompts::Answer::Yes) << true << true;
    QTest::newRow("yes but save cancelled: stays open") << int(Prompts::Answer::Yes) << false << false;
}

void TestResultWindow::close_asksAboutUnsavedChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, saveChosen);
    QFETCH(bool, closed);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.xlsx"));
    Harness h;
    h.workbook.setModified(true);
    h.window->show();
    h.prompts.queueAnswer(static_cast<Prompts::Answer>(answer));
    // A cancelled-dialog answer is queued even for No and Cancel; those rows check that the dialog
    // is never asked at all.
    if (saveChosen)
        h.answerSave(path, SaveFormat::Xlsx);
    else
        h.answerSaveCancelled();

    // close() returns whether the window accepted closing, after exactly one YesNoCancel prompt
    // that names the workbook.
    QCOMPARE(h.window->close(), closed);
    const QList<ScriptedPrompts::Record> messages = h.prompts.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.constFirst().text, QStringLiteral("Do you want to save the changes you made to Book1?"));
    QCOMPARE(messages.constFirst().buttons, Prompts::Buttons::YesNoCancel);
    QCOMPARE(messages.constFirst().title, QStringLiteral("Paragrid"));
    QCOMPARE(h.requests.size(), answer == int(Prompts::Answer::Yes) ? 1 : 0);
    QCOMPARE(QFile::exists(path), saveChosen);

    // The close callback fires and the token is released exactly when the window closes.
    QCOMPARE(h.closes, closed ? 1 : 0);
    QCOMPARE(h.keepAlive.expired(), closed);
    if (closed) {
        h.window->close(); // a second close while the deletion is pending changes nothing
        QCOMPARE(h.closes, 1);
        h.processDeletes();
        // The window is deleted only once the deferred-delete events are flushed.
        QVERIFY(h.window.isNull());
    } else {
        QVERIFY(h.window->isVisible());
        // A window that stayed open was not scheduled for deletion, so flushing leaves it alive.
        h.processDeletes();
        QVERIFY(!h.window.isNull());
    }
}

void TestResultWindow::close_unmodifiedOrDiscarded_asksNothing_data()
{
    QTest::addColumn<bool>("modified");
    QTest::newRow("unmodified") << false;
    QTest::newRow("modified, closed without saving by the server") << true;
}

// closeWithoutSaving skips the prompt even for a modified workbook, and close on an unmodified one
// has nothing to ask. Both count one close, release the token and delete the window.
void TestResultWindow::close_unmodifiedOrDiscarded_asksNothing()
{
    QFETCH(bool, modified);
    Harness h;
    h.workbook.setModified(modified);
    if (modified)
        h.window->closeWithoutSaving();
    else
        QVERIFY(h.window->close());
    QVERIFY(h.prompts.messages().isEmpty());
    QCOMPARE(h.closes, 1);
    QVERIFY(h.keepAlive.expired());
    h.processDeletes();
    QVERIFY(h.window.isNull());
}

void TestResultWindow::saveAs_writesXlsxAndShowsFileName()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ergebnis.xlsx"));
    Harness h;
    h.workbook.setModified(true);
    h.answerSave(path, SaveFormat::Xlsx);

    QAction *action = h.window->findChild<QAction *>(QStringLiteral("actionSaveAs"));
    QVERIFY(action);
    QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    // Triggering the action runs the whole Save As path: the dialog is asked once with Book1.xlsx
    // suggested, and the written package holds all three sheets in order.
    action->trigger();

    QCOMPARE(h.requests.size(), 1);
    QCOMPARE(h.requests.constFirst().suggestedName, QStringLiteral("Book1.xlsx"));
    QCOMPARE(h.requests.constFirst().format, SaveFormat::Xlsx);
    QCOMPARE(XlsxPackage(path).sheetNames(),
        (QStringList { QStringLiteral("Sheet1"), QStringLiteral("Zweite"), QStringLiteral("Third") }));
    // A successful xlsx save clears the modified flag and puts the file name in the title.
    QVERIFY(!h.workbook.isModified());
    QCOMPARE(h.window->windowTitle(), QStringLiteral("Ergebnis.xlsx - Paragrid"));
    QVERIFY(h.prompts.messages().isEmpty());
    // Saved: closing asks nothing.
    QVERIFY(h.window->close());
    QVERIFY(h.prompts.messages().isEmpty());
}

void TestResultWindow::saveAsCsv_multiSheetWorkbookStaysModified()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("one.csv"));
    Harness h;
    h.workbook.setModified(true);
    h.answerSave(path, SaveFormat::Csv);
    // Only the active sheet is written, so the file holds Sheet1's single row a,1, yet the title
    // still switches to the CSV name.
    QVERIFY(h.window->saveAs());

    QFile csv(path);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(csv.readAll(), QByteArray("a,1\r\n"));
    // The other sheets are not in the file, so closing must still ask.
    QVERIFY(h.workbook.isModified());
    QCOMPARE(h.window->windowTitle(), QStringLiteral("one.csv - Paragrid"));
}

void TestResultWindow::saveAs_overLimit_offersCsv_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes: saved as csv") << int(Prompts::Answer::Yes);
    QTest::newRow("no: nothing saved") << int(Prompts::Answer::No);
}

void TestResultWindow::saveAs_overLimit_offersCsv()
{
    QFETCH(int, answer);
    const bool yes = answer == int(Prompts::Answer::Yes);
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("big.xlsx"));
    const QString csv = dir.filePath(QStringLiteral("big.csv"));
    Harness h;
    // A 40,000-character cell goes past the 32,767 figure that the prompt quotes, so the xlsx file
    // is never written.
    h.workbook.sheet(1).setCell(0, 0, QString(40'000, QLatin1Char('x')));
    h.workbook.setModified(true);
    // Two dialog answers are queued: the xlsx target for the first request, and the csv target,
    // which is used only if the user accepts CSV.
    h.answerSave(xlsx, SaveFormat::Xlsx);
    h.answerSave(csv, SaveFormat::Csv);
    h.prompts.queueAnswer(static_cast<Prompts::Answer>(answer));

    QCOMPARE(h.window->saveAs(), yes);
    const QList<ScriptedPrompts::Record> messages = h.prompts.messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.constFirst().text.contains(QLatin1String("\"Zweite\"")), qPrintable(messages.constFirst().text));
    QVERIFY(messages.constFirst().text.contains(QLatin1String("32,767")));
    QCOMPARE(messages.constFirst().buttons, Prompts::Buttons::YesNo);
    QVERIFY(!QFile::exists(xlsx));
    QCOMPARE(QFile::exists(csv), yes);
    QCOMPARE(h.requests.size(), yes ? 2 : 1);
    if (yes) {
        QCOMPARE(h.requests.at(1).format, SaveFormat::Csv);
        // 40,000 x's plus a comma and CRLF make 40,003 bytes for row 0; then ,b and CRLF add 4
        // bytes for row 1, because Zweite is padded to two columns.
        QCOMPARE(QFileInfo(csv).size(), 40'007); // "x...x,\r\n,b\r\n": the too-big sheet, not the active one
    }
    // The workbook stays modified either way, since a CSV file holds one sheet of the three.
    QVERIFY(h.workbook.isModified());
}

void TestResultWindow::saveAs_failure_toldToUser()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/book.xlsx"));
    Harness h;
    h.workbook.setModified(true);
    h.answerSave(path, SaveFormat::Xlsx);
    // The folder does not exist, so saving fails. The user gets a warning that names the path, and
    // both the flag and the title stay unchanged.
    QVERIFY(!h.window->saveAs());
    const QList<ScriptedPrompts::Record> messages = h.prompts.messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.constFirst().text.contains(path));
    QCOMPARE(messages.constFirst().icon, Prompts::Icon::Warning);
    QVERIFY(h.workbook.isModified());
    QCOMPARE(h.window->windowTitle(), QStringLiteral("Book1 - Paragrid"));
}

void TestResultWindow::openInApplication_copyKeptUntilWindowCloses()
{
    Harness h;
    platform::RecordingShell shell;
    h.window->setShell(&shell);
    h.workbook.setModified(true);
    // Opening in another application writes a copy named after the workbook and hands its path to
    // the shell, which records it.
    h.window->findChild<QAction *>(QStringLiteral("actionOpenInApplication"))->trigger();
    QCOMPARE(shell.files.size(), 1);
    const QString copy = shell.files.constFirst();
    QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("Book1.xlsx"));
    QCOMPARE(XlsxPackage(copy).sheetNames(),
        (QStringList { QStringLiteral("Sheet1"), QStringLiteral("Zweite"), QStringLiteral("Third") }));
    QVERIFY(h.workbook.isModified()); // a copy for another program is no save
    QCOMPARE(h.window->windowTitle(), QStringLiteral("Book1 - Paragrid"));

    shell.hasFileHandler = false;
    // Without a file handler, the call returns false and shows a message, yet a second copy is
    // still written. It gets a numbered name while the first copy is still kept.
    QVERIFY(!h.window->openInSpreadsheetApplication());
    QCOMPARE(QFileInfo(shell.files.at(1)).fileName(), QStringLiteral("Book1 (2).xlsx"));
    QCOMPARE(h.prompts.messages().size(), 1);
    QVERIFY(h.prompts.messages().constFirst().text.startsWith(QLatin1String("No program is set up")));
    QVERIFY(QFileInfo::exists(copy));
    // Closing the window removes the first copy, which had outlived the failed second call.
    h.window->closeWithoutSaving();
    QVERIFY(!QFileInfo::exists(copy));
}

void TestResultWindow::pictures_drawnAtTheirAnchors()
{
    Harness h;
    Worksheet &sheet = h.workbook.sheet(0);
    sheet.addPicture({ 2, 1, { pngBytes(QSize(40, 30), Qt::red), QStringLiteral("image/png"), 40, 30 } });
    // The second picture declares 5000 by 4000, far larger than the viewport, so it has to be
    // scaled down.
    sheet.addPicture({ 6, 3, { pngBytes(QSize(50, 40), Qt::blue), QStringLiteral("image/png"), 5000, 4000 } });
    h.window->refresh();
    h.window->resize(800, 600);
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window));

    SheetView *view = h.view();
    const QRect small = view->pictureRect(0);
    // The small picture keeps its 40 by 30 size, with its top-left at the viewport position of its
    // anchor, column 1 and row 2.
    QCOMPARE(small.topLeft(), QPoint(view->columnViewportPosition(1), view->rowViewportPosition(2)));
    QCOMPARE(small.size(), QSize(40, 30));
    const QRect huge = view->pictureRect(1);
    QVERIFY(huge.width() <= view->viewport()->width() && huge.height() <= view->viewport()->height());
    // A 5:4 shape means width*4 equals height*5; for example, 500 by 400 gives 2000 both ways, and
    // the check allows a difference of up to five.
    QVERIFY(qAbs(huge.width() * 4 - huge.height() * 5) <= 5); // the shape is kept

    // Grabbing the viewport checks that the pictures are really painted there: red at the small
    // one's centre, and blue just inside the large one's corner.
    const QImage shot = view->viewport()->grab().toImage();
    QCOMPARE(QColor(shot.pixel(small.center())), QColor(Qt::red));
    QCOMPARE(QColor(shot.pixel(huge.topLeft() + QPoint(5, 5))), QColor(Qt::blue));
}

namespace {
int openResultWindows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return static_cast<int>(std::count_if(windows.begin(), windows.end(),
        [](const QWidget *window) { return window->objectName() == QLatin1String("resultWindow"); }));
}
} // namespace

void TestResultWindow::visibleServer_windowKeepsInstanceRunningUntilQuit()
{
    automation::ClassRegistry registry;
    registerSheetServer(registry, resultWindows());
    automation::ObjectPtr excel = registry.createObject(QStringLiteral("Excel.Application"));
    excel->put(QStringLiteral("Visible"), true); // no workbook yet: nothing to show, no failure
    excel->get(QStringLiteral("Workbooks")).toObject()->call(QStringLiteral("Add"));
    // Adding a workbook to a visible instance opens one result window. QTRY_COMPARE keeps the
    // event loop running until it appears.
    QTRY_COMPARE(openResultWindows(), 1);
    // After the test drops its own reference, the weak pointer shows who still holds the instance.
    const std::weak_ptr<automation::Object> watch = excel;
    excel.reset();

    // The window holds the instance, so the program finds it again.
    const automation::ObjectPtr again = registry.getObject(QStringLiteral("Excel.Application"));
    QCOMPARE(again->get(QStringLiteral("Visible")).toBool(), true);
    // Quit closes the window. Flushing deferred deletes then removes it, which leaves no running
    // instance and no result window.
    again->call(QStringLiteral("Quit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(registry.runningCount(QStringLiteral("Excel.Application")), 0);
    QCOMPARE(openResultWindows(), 0);
    // Once the window is gone, only this test's reference holds the instance.
    QCOMPARE(watch.use_count(), 1L);
}

QTEST_MAIN(TestResultWindow)
#include "tst_result_window.moc"
