/*
 * Creates a FileListView over a FileList before each test, wired like the main window. Key presses
 * go to filelist::handleKeyDown, drop acceptance to gathering::acceptsDrop, and dropped files to
 * gathering::dropFiles with a counting pump. The tests check that the model and selection agree in
 * both directions, which keys delete, that a moved row scrolls into view and takes focus, which
 * drops are accepted, and that the view stays usable once its list is destroyed. cleanup destroys
 * the view before the list.
 */
#include "app/FileListView.h"
#include "filelist/FileList.h"
#include "filelist/ListHandlers.h"
#include "gathering/GatheringHandlers.h"
#include "platform/EventPump.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using filelist::FileList;

namespace {

// Paths "/docs/1.doc" up to "/docs/<count>.doc", numbered from 1.
QStringList rows(int count)
{
    QStringList result;
    for (int i = 1; i <= count; ++i)
        result.append(QStringLiteral("/docs/%1.doc").arg(i));
    return result;
}

} // namespace

// The list's widget showing a FileList, wired the way the main window wires it.
class FileListViewTest final : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_list = std::make_unique<FileList>();
        m_view = std::make_unique<app::FileListView>();
        m_view->showList(m_list.get());
        m_view->setRootIsDecorated(false);
        m_view->setUniformRowHeights(true);
        m_view->setSelectionMode(QAbstractItemView::SingleSelection);
        // The slot reports in *handled whether the list used the key. With the view as context,
        // the connection ends when the view is destroyed.
        connect(m_view.get(), &app::FileListView::keyDown, m_view.get(),
            [this](
                int key, Qt::KeyboardModifiers, bool *handled) { *handled = filelist::handleKeyDown(*m_list, key); });
        m_view->acceptsDrop = [](const QMimeData *data) { return gathering::acceptsDrop(data); };
        connect(m_view.get(), &app::FileListView::filesDropped, m_view.get(),
            [this](const QMimeData *data) { gathering::dropFiles(*m_list, data, m_pump); });
        m_view->resize(300, 160);
        // Waiting until the window is exposed gives visualRect and the simulated clicks real
        // geometry.
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void cleanup()
    {
        // The view goes first here; listGoneFirst_viewStaysUsable tests the opposite order.
        m_view.reset();
        m_list.reset();
    }

    void showsRowsAndSelection()
    {
        m_list->model()->setTitle(QStringLiteral(" Title"));
        m_list->appendAll(rows(3));
        // select takes a 1-based position, so select(2) is view row 1.
        m_list->select(2);
        QCOMPARE(m_view->model()->rowCount(), 3);
        QCOMPARE(m_view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" Title"));
        QCOMPARE(m_view->currentIndex().row(), 1);
        QCOMPARE(m_view->selectionModel()->selectedRows().size(), 1);
        // A click on a row is the list's selection too.
        QTest::mouseClick(
            m_view->viewport(), Qt::LeftButton, {}, m_view->visualRect(m_view->model()->index(0, 0)).center());
        QCOMPARE(m_list->selectedPosition(), 1);
        // rowAt answers with 1-based positions: the third row gives 3, and a point below the last
        // row gives 0.
        QCOMPARE(m_list->rowAt(m_view->visualRect(m_view->model()->index(2, 0)).center()), 3);
        QCOMPARE(m_list->rowAt(QPoint(5, m_view->viewport()->height() - 2)), 0);
    }

    void deleteKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("rowsLeft");

        // Delete removes the selected row with any modifiers; Backspace removes nothing and leaves
        // 3 rows.
        QTest::newRow("Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers() << 2;
        QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 2;
        QTest::newRow("Ctrl+Alt+Delete") << int(Qt::Key_Delete)
                                         << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << 2;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << Qt::KeyboardModifiers() << 3;
    }
    void deleteKey()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, rowsLeft);
        m_list->appendAll(rows(3));
        m_list->select(2);

        QTest::keyClick(m_view.get(), Qt::Key(key), modifiers);

        QCOMPARE(m_list->count(), rowsLeft);
        if (rowsLeft == 2)
            QCOMPARE(m_list->texts(), (QStringList { "/docs/1.doc", "/docs/3.doc" }));
    }

    void moveInLongList_scrollsMovedRowIntoViewAndFocuses()
    {
        m_list->appendAll(rows(60));
        m_list->select(30);
        // Row 30 starts off screen and the view has no focus, so both the scroll and the focus
        // must come from the move.
        m_view->scrollToTop();
        m_view->clearFocus();
        const auto rect = [this](int row) { return m_view->visualRect(m_view->model()->index(row - 1, 0)); };
        QVERIFY(!m_view->viewport()->rect().intersects(rect(30)));

        filelist::moveSelectedDown(*m_list);

        QCOMPARE(m_list->selectedPosition(), 31);
        QVERIFY(m_view->viewport()->rect().contains(rect(31)));
        QVERIFY(m_view->hasFocus());
    }

    // Enter, move and drop are each accepted for local files and refused for anything else.
    void drops()
    {
        QTemporaryDir dir;
        QMimeData files;
        // x.doc is never created inside the temporary folder; the URL is still a local file and is
        // accepted.
        files.setUrls({ QUrl::fromLocalFile(dir.path() + QStringLiteral("/x.doc")) });
        QMimeData text;
        // Plain text naming a path carries no URLs and must be refused.
        text.setText(QStringLiteral("/etc/passwd"));
        // The text goes first, so a text drop accepted by mistake would also show in the final
        // list.
        for (QMimeData *data : { &text, &files }) {
            const bool accept = data == &files;
            const QPoint at(20, 20);
            QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(m_view->viewport(), &enter);
            QCOMPARE(enter.isAccepted(), accept);
            QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(m_view->viewport(), &move);
            QCOMPARE(move.isAccepted(), accept);
            QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(m_view->viewport(), &drop);
            QCOMPARE(drop.isAccepted(), accept);
        }
        // Only the local file's path reaches the list.
        QCOMPARE(m_list->texts(), QStringList { dir.path() + QStringLiteral("/x.doc") });
    }

    void listGoneFirst_viewStaysUsable()
    {
        m_list->appendAll(rows(2));
        // Destroying the list first leaves the view with no model, and the click that follows must
        // not fail.
        m_list.reset();
        QVERIFY(!m_view->model());
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
        m_view.reset();
    }

private:
    std::unique_ptr<FileList> m_list;
    std::unique_ptr<app::FileListView> m_view;
    platform::CountingEventPump m_pump;
};

QTEST_MAIN(FileListViewTest)
#include "tst_filelistview.moc"
