/*
 * Tests the filelist handlers that remove, move and react to keys on the selected row of a
 * FileList, and the handler that clears it. Each test gets a new FileList from init, watched by a
 * QAbstractItemModelTester and given a RecordingView that collects scroll and focus requests in
 * place of a widget. The data tables give the rows, a 1-based selected position with 0 for none,
 * and the expected texts and selection afterwards. The move tests also check where the view was
 * scrolled and that it was focused.
 */
#include "filelist/FileList.h"
#include "filelist/ListHandlers.h"
#include "support/ScriptedPrompts.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <memory>

using filelist::FileList;

namespace {

// Builds "/docs/1.doc" up to "/docs/<count>.doc", numbered from 1 so each name matches its 1-based
// list position; a count of 0 gives an empty list.
QStringList rows(int count)
{
    QStringList result;
    for (int i = 1; i <= count; ++i)
        result.append(QStringLiteral("/docs/%1.doc").arg(i));
    return result;
}

// Stands in for the widget: records what the list asks of it.
class RecordingView final : public filelist::RowView
{
public:
    void scrollToRow(int row) override { scrolledTo.append(row); }
    // Returns the y coordinate as the row, so a test chooses a row through the point it passes.
    int rowAt(const QPoint &point) const override { return point.y(); }
    void focusRows() override { focused = true; }

    QList<int> scrolledTo;
    bool focused = false;
};

} // namespace

class ListHandlersTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void removeSelected_data();
    void removeSelected();
    void deleteKey_data();
    void deleteKey();
    void clearList_emptiesWithoutQuestion();

    void move_data();
    void move();
    void moveUpThreeTimes_keepsDocumentSelectedAndVisible();
    void withoutView_scrollAndFocusDoNothing();

private:
    std::unique_ptr<FileList> m_list;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // A plain member, so it outlives every list that points at it, since cleanup releases the
    // list.
    RecordingView m_view;
};

void ListHandlersTest::init()
{
    m_list = std::make_unique<FileList>();
    // With QtTest reporting, any model rule a handler breaks while changing rows fails the running
    // test.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Assigning a fresh view clears the scroll history and focus flag left by the previous test.
    m_view = RecordingView();
    m_list->setView(&m_view);
}

void ListHandlersTest::cleanup()
{
    // The tester watches the list's model, so it is released before the list that owns that model.
    m_tester.reset();
    m_list.reset();
}

void ListHandlersTest::removeSelected_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("selected"); // 0: none
    QTest::addColumn<QStringList>("after");

    QTest::newRow("middle row") << rows(3) << 2 << QStringList { "/docs/1.doc", "/docs/3.doc" };
    QTest::newRow("bottom row") << rows(3) << 3 << QStringList { "/docs/1.doc", "/docs/2.doc" };
    QTest::newRow("no selected row") << rows(3) << 0 << rows(3);
    QTest::newRow("empty list") << QStringList() << 0 << QStringList();
    // Selection is by position, so with two equal paths only the row at position 2 goes.
    QTest::newRow("one of two equal paths") << QStringList { "/a.doc", "/a.doc" } << 2 << QStringList { "/a.doc" };
}

void ListHandlersTest::removeSelected()
{
    QFETCH(QStringList, before);
    QFETCH(int, selected);
    QFETCH(QStringList, after);
    m_list->appendAll(before);
    // Positions are 1-based: for "middle row", selecting 2 in rows(3) removes "/docs/2.doc".
    if (selected)
        m_list->select(selected);

    filelist::removeSelectedRow(*m_list);

    QCOMPARE(m_list->texts(), after);
}

void ListHandlersTest::deleteKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("Delete") << int(Qt::Key_Delete) << 2 << QStringList { "/docs/1.doc", "/docs/3.doc" };
    // Delete is still reported as handled with no row selected; it just removes nothing.
    QTest::newRow("Delete, none selected") << int(Qt::Key_Delete) << 0 << rows(3);
    // Backspace does not act as a second delete key.
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 2 << rows(3);
    QTest::newRow("letter D") << int(Qt::Key_D) << 2 << rows(3);
}

void ListHandlersTest::deleteKey()
{
    QFETCH(int, key);
    QFETCH(int, selected);
    QFETCH(QStringList, after);
    m_list->appendAll(rows(3));
    if (selected)
        m_list->select(selected);

    // Keys other than Delete go on to the list's own handling.
    QCOMPARE(filelist::handleKeyDown(*m_list, key), key == Qt::Key_Delete);
    QCOMPARE(m_list->texts(), after);
}

void ListHandlersTest::clearList_emptiesWithoutQuestion()
{
    platform::ScriptedPrompts prompts;
    m_list->appendAll(rows(5));
    // clearList takes the prompts yet must show none, whether the list is full or, on the second
    // call, already empty.
    filelist::clearList(*m_list, prompts);
    QCOMPARE(m_list->count(), 0);
    filelist::clearList(*m_list, prompts);
    QCOMPARE(m_list->count(), 0);
    QVERIFY(prompts.records().isEmpty());
}

void ListHandlersTest::move_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("selected"); // 0: none
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("selectedAfter");

    const QStringList abc { "/a.doc", "/b.doc", "/c.doc" };
    // Moving up swaps with the row above and the selection follows it: position 2 becomes 1.
    QTest::newRow("up middle") << true << abc << 2 << QStringList { "/b.doc", "/a.doc", "/c.doc" } << 1;
    QTest::newRow("up bottom") << true << abc << 3 << QStringList { "/a.doc", "/c.doc", "/b.doc" } << 2;
    QTest::newRow("up top") << true << abc << 1 << abc << 1;
    QTest::newRow("up none selected") << true << abc << 0 << abc << 0;
    QTest::newRow("up empty") << true << QStringList() << 0 << QStringList() << 0;
    QTest::newRow("down middle") << false << abc << 2 << QStringList { "/a.doc", "/c.doc", "/b.doc" } << 3;
    QTest::newRow("down top") << false << abc << 1 << QStringList { "/b.doc", "/a.doc", "/c.doc" } << 2;
    QTest::newRow("down bottom") << false << abc << 3 << abc << 3;
    // Nothing to move, but the top row ends up selected.
    QTest::newRow("down none selected") << false << abc << 0 << abc << 1;
    QTest::newRow("down empty") << false << QStringList() << 0 << QStringList() << 0;
    // Only the selected occurrence moves; the equal path above keeps its place.
    QTest::newRow("down duplicate") << false << QStringList { "/a.doc", "/x.doc", "/a.doc", "/y.doc" } << 3
                                    << QStringList { "/a.doc", "/x.doc", "/y.doc", "/a.doc" } << 4;
    // The selected "/a.doc" at position 3 passes "/x.doc" to reach 2, next to its equal.
    QTest::newRow("up duplicate") << true << QStringList { "/a.doc", "/x.doc", "/a.doc" } << 3
                                  << QStringList { "/a.doc", "/a.doc", "/x.doc" } << 2;
}

void ListHandlersTest::move()
{
    QFETCH(bool, up);
    QFETCH(QStringList, before);
    QFETCH(int, selected);
    QFETCH(QStringList, after);
    QFETCH(int, selectedAfter);
    m_list->appendAll(before);
    if (selected)
        m_list->select(selected);

    up ? filelist::moveSelectedUp(*m_list) : filelist::moveSelectedDown(*m_list);

    QCOMPARE(m_list->texts(), after);
    // selectedPosition is 1-based and 0 when nothing is selected.
    QCOMPARE(m_list->selectedPosition(), selectedAfter);
    // Exactly one index is selected after a move, or none when selectedAfter is 0.
    QCOMPARE(m_list->selectionModel()->selectedIndexes().size(), selectedAfter ? 1 : 0);
    // The view is only scrolled when the order changed, and it takes a 0-based row: "up middle"
    // ends at position 1 and scrolls to row 0.
    if (after != before)
        QCOMPARE(m_view.scrolledTo, QList<int> { selectedAfter - 1 });
    // Every way through ends with the list focused, so the next press moves the same row.
    QVERIFY(m_view.focused);
}

void ListHandlersTest::moveUpThreeTimes_keepsDocumentSelectedAndVisible()
{
    m_list->appendAll(rows(8));
    // "/docs/5.doc" climbs from position 5 to 4, 3 and then 2, passing "/docs/4.doc",
    // "/docs/3.doc" and "/docs/2.doc"; staying selected after each press is what lets the next
    // press move it again.
    m_list->select(5);
    for (int i = 0; i < 3; ++i)
        filelist::moveSelectedUp(*m_list);
    QCOMPARE(m_list->texts(),
        (QStringList { "/docs/1.doc", "/docs/5.doc", "/docs/2.doc", "/docs/3.doc", "/docs/4.doc", "/docs/6.doc",
            "/docs/7.doc", "/docs/8.doc" }));
    QCOMPARE(m_list->selectedPosition(), 2);
}

void ListHandlersTest::withoutView_scrollAndFocusDoNothing()
{
    // With no view set, moves still run and scroll and focus requests reach nothing.
    m_list->setView(nullptr);
    m_list->appendAll(rows(3));
    m_list->select(2);
    filelist::moveSelectedDown(*m_list);
    QCOMPARE(m_list->selectedText(), QStringLiteral("/docs/2.doc"));
    // The point has y 1, which the recording view would turn into row 1; without a view the list
    // answers 0.
    QCOMPARE(m_list->rowAt(QPoint(0, 1)), 0);
    QVERIFY(m_view.scrolledTo.isEmpty());
    // Three rows and no view: asking to scroll to position 4 throws ListError.
    QVERIFY_THROWS_EXCEPTION(filelist::ListError, m_list->scrollIntoView(4));
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(ListHandlersTest)
#include "tst_listhandlers.moc"
