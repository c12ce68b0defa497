#include "app/FileListView.h"
#include "filelist/FileList.h"
#include "filelist/ListHandlers.h"
#include "platform/ScriptedPrompts.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

using filelist::FileList;

namespace {

QStringList rows(int count)
{
    QStringList result;
    for (int i = 1; i <= count; ++i)
        result.append(QStringLiteral("/docs/%1.doc").arg(i));
    return result;
}

} // namespace

class ListHandlersTest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void removeSelected_data();
    void removeSelected();
    void deleteKey_data();
    void deleteKey();
    void keyOnListWidget_data();
    void keyOnListWidget();
    void clearList_emptiesWithoutQuestion();

    void move_data();
    void move();
    void moveUpThreeTimes_keepsDocumentSelectedAndVisible();
    void moveInLongList_scrollsMovedRowIntoView();

private:
    // The widget as the main window sets it up: one column, one selected row at most.
    std::unique_ptr<QWidget> m_window;
    QTreeWidget *m_view = nullptr;
    QLineEdit *m_other = nullptr;
    std::unique_ptr<FileList> m_list;
};

void ListHandlersTest::initTestCase()
{
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_view = new QTreeWidget;
    m_other = new QLineEdit;
    layout->addWidget(m_view);
    layout->addWidget(m_other);
    m_view->setColumnCount(1);
    m_view->setRootIsDecorated(false);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_window->resize(300, 160);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_list = std::make_unique<FileList>(m_view);
}

void ListHandlersTest::init()
{
    m_list->clear();
}

void ListHandlersTest::cleanupTestCase()
{
    m_list.reset();
    m_window.reset();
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
    QTest::newRow("one of two equal paths") << QStringList { "/a.doc", "/a.doc" } << 2 << QStringList { "/a.doc" };
}

void ListHandlersTest::removeSelected()
{
    QFETCH(QStringList, before);
    QFETCH(int, selected);
    QFETCH(QStringList, after);
    m_list->appendAll(before);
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
    QTest::newRow("Delete, none selected") << int(Qt::Key_Delete) << 0 << rows(3);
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

void ListHandlersTest::keyOnListWidget_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("rowsLeft");

    QTest::newRow("Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers() << 2;
    QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 2;
    QTest::newRow("Ctrl+Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::ControlModifier) << 2;
    QTest::newRow("Ctrl+Alt+Delete") << int(Qt::Key_Delete)
                                     << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << 2;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << Qt::KeyboardModifiers() << 3;
}

void ListHandlersTest::keyOnListWidget()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, rowsLeft);
    // The main window's list widget, wired the way the window wires its key handler.
    app::FileListView view;
    FileList list(&view);
    connect(&view, &app::FileListView::keyDown, &view,
        [&](int pressed, Qt::KeyboardModifiers, bool *handled) { *handled = filelist::handleKeyDown(list, pressed); });
    list.appendAll(rows(3));
    list.select(2);

    QTest::keyClick(&view, Qt::Key(key), modifiers);

    QCOMPARE(list.count(), rowsLeft);
    if (rowsLeft == 2)
        QCOMPARE(list.texts(), (QStringList { "/docs/1.doc", "/docs/3.doc" }));
}

void ListHandlersTest::clearList_emptiesWithoutQuestion()
{
    platform::ScriptedPrompts prompts;
    m_list->appendAll(rows(5));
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
    m_other->setFocus();
    m_list->appendAll(before);
    if (selected)
        m_list->select(selected);

    up ? filelist::moveSelectedUp(*m_list) : filelist::moveSelectedDown(*m_list);

    QCOMPARE(m_list->texts(), after);
    QCOMPARE(m_list->selectedPosition(), selectedAfter);
    QCOMPARE(m_view->selectedItems().size(), selectedAfter ? 1 : 0);
    // Every way through ends with the list focused, so the next press moves the same row.
    QVERIFY(m_view->hasFocus());
}

void ListHandlersTest::moveUpThreeTimes_keepsDocumentSelectedAndVisible()
{
    m_list->appendAll(rows(8));
    m_list->select(5);
    for (int i = 0; i < 3; ++i)
        filelist::moveSelectedUp(*m_list);
    QCOMPARE(m_list->texts(),
        (QStringList { "/docs/1.doc", "/docs/5.doc", "/docs/2.doc", "/docs/3.doc", "/docs/4.doc", "/docs/6.doc",
            "/docs/7.doc", "/docs/8.doc" }));
    QCOMPARE(m_list->selectedPosition(), 2);
}

void ListHandlersTest::moveInLongList_scrollsMovedRowIntoView()
{
    m_list->appendAll(rows(60));
    m_list->select(30);
    m_view->scrollToTop();
    QVERIFY(!m_view->viewport()->rect().intersects(m_view->visualItemRect(m_view->topLevelItem(29))));

    filelist::moveSelectedDown(*m_list);

    QCOMPARE(m_list->selectedPosition(), 31);
    QVERIFY(m_view->viewport()->rect().contains(m_view->visualItemRect(m_view->topLevelItem(30))));
}

QTEST_MAIN(ListHandlersTest)
#include "tst_listhandlers.moc"
