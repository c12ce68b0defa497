/*
 * Runs a full Form1 from FormFixture, loaded and shown, and drives ListView1's viewport with QTest
 * mouse and key events. The tests check the file list's order and selection, whether a drag is
 * still active, the viewport's cursor, and where the current row sits in the view. Start fixes the
 * drag's screen position at y 330, so no exchange scrolls the list. Scripts name rows 1-based, and
 * pointOver maps them to the centre of model row k-1.
 */
#include "FormFixture.h"

#include <QHeaderView>
#include <QHash>
#include <QScrollBar>
#include <QTreeView>
#include <QtTest/QTest>

using namespace app;

namespace {

// paths("ab") gives "/docs/a.doc" and "/docs/b.doc".
QStringList paths(const QString &letters)
{
    QStringList result;
    for (QChar letter : letters)
        result << QStringLiteral("/docs/%1.doc").arg(letter);
    return result;
}

} // namespace

// Reordering through the mouse events the list really receives: presses, moves with the button
// held and releases on the list's viewport.
class FormDragTest final : public QObject
{
    Q_OBJECT

private:
    struct Start : FormFixture
    {
        explicit Start(const QStringList &companions)
            : FormFixture(companions)
        {
            // Form_Load runs before show. The wait for exposure gives rows real geometry before
            // any simulated event.
            form->Form_Load();
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            form->dragReorder().setScreenPosition([] { return QPoint(0, 330); });
        }
        // Mouse events go to the viewport, where the rows are drawn, not to the tree view itself.
        QWidget *rows() const { return form->ListView1->viewport(); }
        QPoint pointOver(const QString &where) const
        {
            // Three pixels above the viewport's bottom lies below the last row whenever the rows
            // do not fill the view.
            if (where == QLatin1String("empty"))
                return QPoint(20, rows()->height() - 3);
            if (where == QLatin1String("heading"))
                return QPoint(20, -form->ListView1->header()->height() / 2);
            return form->ListView1->visualRect(form->ListView1->model()->index(where.toInt() - 1, 0)).center();
        }
        // "press k|empty", "move k|empty|heading", "release", "click k" (press and release).
        void run(const QString &script, Qt::MouseButton button)
        {
            for (const QString &raw : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QStringList step = raw.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                const QString verb = step.value(0);
                if (verb == QLatin1String("press")) {
                    // m_at keeps the last point, so "release" happens where the last press, move
                    // or click left the pointer.
                    m_at = pointOver(step.value(1));
                    QTest::mousePress(rows(), button, {}, m_at);
                } else if (verb == QLatin1String("release")) {
                    QTest::mouseRelease(rows(), button, {}, m_at);
                } else if (verb == QLatin1String("click")) {
                    m_at = pointOver(step.value(1));
                    QTest::mouseClick(rows(), button, {}, m_at);
                } else if (verb == QLatin1String("move")) {
                    m_at = pointOver(step.value(1));
                    // mouseMove takes no button. The held state comes from the earlier press that
                    // QTest recorded.
                    QTest::mouseMove(rows(), m_at);
                } else {
                    QFAIL(qPrintable(QStringLiteral("unknown step ") + raw));
                }
            }
        }

    private:
        QPoint m_at;
    };

private slots:
    void cleanup()
    {
        // QTest remembers held buttons between functions.
        if (QWidget *window = QApplication::activeWindow())
            QTest::mouseRelease(window, Qt::LeftButton);
    }

    void dragging_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("selected");

        // abcdefg becomes abdefcg as c passes d, e and f, and c stays selected at 6.
        QTest::newRow("slowly from 3 to 6")
            << int(Qt::LeftButton) << "press 3; move 4; move 5; move 6; release" << paths("abdefcg") << 6;
        // The right button reorders exactly like the left one.
        QTest::newRow("with the right button")
            << int(Qt::RightButton) << "press 3; move 4; move 5; move 6; release" << paths("abdefcg") << 6;
        // Move 3 gives acbdefg. Empty space exchanges nothing, so b stays selected at 3.
        QTest::newRow("empty space keeps the dragged row selected")
            << int(Qt::LeftButton) << "press 2; move 3; move empty; release" << paths("acbdefg") << 3;
        // The heading exchanges nothing; move 3 then exchanges d and c, giving abdcefg.
        QTest::newRow("over the heading")
            << int(Qt::LeftButton) << "press 4; move heading; move 3; release" << paths("abdcefg") << 3;
        // A click is a press and a release, so the moves after it reorder nothing.
        QTest::newRow("after the release") << int(Qt::LeftButton) << "click 2; move 3; move 4" << paths("abcdefg") << 2;
        // The earlier click decides which row is dragged: b at 2 is exchanged with e at 5, giving
        // aecdbfg.
        QTest::newRow("a press on empty space drags the clicked row")
            << int(Qt::LeftButton) << "click 2; press empty; move 5; release" << paths("aecdbfg") << 5;
    }

    void dragging()
    {
        QFETCH(int, button);
        QFETCH(QString, script);
        QFETCH(QStringList, expected);
        QFETCH(int, selected);

        Start start({ QStringLiteral("drag.ico") });
        start.form->fileList().appendAll(paths("abcdefg"));
        start.run(script, Qt::MouseButton(button));
        QCOMPARE(start.form->fileList().texts(), expected);
        QCOMPARE(start.form->fileList().selectedPosition(), selected);
        // Every data row ends with a release, so no drag may still be active.
        QVERIFY(!start.form->dragReorder().dragging());
    }

    void dragPointerUntilRelease_data()
    {
        QTest::addColumn<QStringList>("companions");
        QTest::addColumn<bool>("dragImage");
        // With drag.ico in the program folder, press and move show a bitmap cursor set on the
        // viewport; without it the cursor stays an arrow and WA_SetCursor stays unset.
        QTest::newRow("drag.ico beside the program") << QStringList { "drag.ico" } << true;
        QTest::newRow("no drag.ico") << QStringList {} << false;
    }

    void dragPointerUntilRelease()
    {
        QFETCH(QStringList, companions);
        QFETCH(bool, dragImage);

        Start start(companions);
        start.form->fileList().appendAll(paths("abc"));
        start.run(QStringLiteral("press 1"), Qt::LeftButton);
        QCOMPARE(start.rows()->cursor().shape(), dragImage ? Qt::BitmapCursor : Qt::ArrowCursor);
        QCOMPARE(start.rows()->testAttribute(Qt::WA_SetCursor), dragImage);
        start.run(QStringLiteral("move 2"), Qt::LeftButton);
        QCOMPARE(start.rows()->cursor().shape(), dragImage ? Qt::BitmapCursor : Qt::ArrowCursor);
        start.run(QStringLiteral("release"), Qt::LeftButton);
        // The release restores the arrow, and the one move exchanged a and b.
        QCOMPARE(start.rows()->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(start.form->fileList().texts(), QStringList({ "/docs/b.doc", "/docs/a.doc", "/docs/c.doc" }));
    }

    // The image is read at every click: one put beside the program later shows from the next click.
    void dragImageReadAtEveryClick()
    {
        Start start({});
        start.form->fileList().appendAll(paths("ab"));
        start.run(QStringLiteral("press 1"), Qt::LeftButton);
        QVERIFY(!start.rows()->testAttribute(Qt::WA_SetCursor));
        start.run(QStringLiteral("release"), Qt::LeftButton);
        // QVERIFY on the copy, so a missing asset fails here rather than at the cursor check.
        QVERIFY(QFile::copy(QStringLiteral(PARAGRID_ASSETS_DIR "/drag.ico"), start.path(QStringLiteral("drag.ico"))));
        start.run(QStringLiteral("press 2"), Qt::LeftButton);
        QCOMPARE(start.rows()->cursor().shape(), Qt::BitmapCursor);
    }
    void keysAndClicks_keepCurrentRowInView_data()
    {
        QTest::addColumn<QString>("keys"); // key names, or "type TEXT" for type-ahead
        QTest::addColumn<int>("current");

        QTest::newRow("End") << "End" << 60;
        // Current 0 means the position is not checked; only the row's visibility is.
        QTest::newRow("Page Down twice") << "PageDown PageDown" << 0;
        // Twenty Down presses from position 1 reach position 21.
        QTest::newRow("Down 20 times") << QString("Down ").repeated(20) << 21;
        QTest::newRow("End then Home") << "End Home" << 1;
        QTest::newRow("type-ahead") << "type z" << 60;
    }

    void keysAndClicks_keepCurrentRowInView()
    {
        QFETCH(QString, keys);
        QFETCH(int, current);

        Start start({});
        // Positions 1 to 59 are "/docs/01.doc" to "/docs/59.doc", and zeta.doc is position 60, the
        // only text starting with "z".
        QStringList rows;
        for (int i = 1; i < 60; ++i)
            rows << QStringLiteral("/docs/%1.doc").arg(i, 2, 10, QLatin1Char('0'));
        rows << QStringLiteral("zeta.doc");
        start.form->fileList().appendAll(rows);
        start.form->fileList().select(1);
        QTreeView *list = start.form->ListView1;
        const QStringList steps = keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            if (steps.at(i) == QLatin1String("type")) {
                // "type" consumes the next word as the text to type, so the loop skips it.
                QTest::keyClicks(list, steps.at(++i));
                continue;
            }
            static const QHash<QString, Qt::Key> keyNamed { { "End", Qt::Key_End }, { "Home", Qt::Key_Home },
                { "PageDown", Qt::Key_PageDown }, { "Down", Qt::Key_Down } };
            QTest::keyClick(list, keyNamed.value(steps.at(i)));
        }
        if (current > 0)
            QCOMPARE(start.form->fileList().selectedPosition(), current);
        // The current row's whole rectangle must lie inside the viewport. The message gives its
        // 1-based row, its y and the viewport's height.
        const QRect row = list->visualRect(list->currentIndex());
        QVERIFY2(start.rows()->rect().contains(row),
            qPrintable(QStringLiteral("row %1 at y %2 of %3")
                           .arg(list->currentIndex().row() + 1)
                           .arg(row.y())
                           .arg(start.rows()->height())));
        // Delete removes the row the user sees selected.
        const QString shown = list->currentIndex().data().toString();
        QTest::keyClick(list, Qt::Key_Delete);
        QVERIFY(!start.form->fileList().texts().contains(shown));
    }

    void clickOnPartlyHiddenRow_showsItWhole_dragDoesNotScroll()
    {
        Start start({});
        start.form->fileList().appendAll(paths("abcdefghijklmnopqrst"));
        QTreeView *list = start.form->ListView1;
        // The row two pixels above the viewport's bottom, kept as a persistent index.
        const auto lastVisible
            = [&] { return QPersistentModelIndex(list->indexAt(QPoint(20, start.rows()->height() - 2))); };
        const QPersistentModelIndex partly = lastVisible();
        // Its bottom reaches past the viewport, so this row is only partly shown.
        QVERIFY(list->visualRect(partly).bottom() >= start.rows()->height());
        const int partlyRow = partly.row() + 1;

        // Dragging row 2 onto it exchanges without scrolling (the pointer is between the edges).
        start.run(QStringLiteral("press 2; move %1; release").arg(partlyRow), Qt::LeftButton);
        QCOMPARE(start.form->fileList().selectedPosition(), partlyRow);
        // The scroll bar still at 0 shows the exchange did not scroll.
        QCOMPARE(list->verticalScrollBar()->value(), 0);

        start.run(QStringLiteral("click %1").arg(partlyRow), Qt::LeftButton);
        // A plain click on that row must bring it wholly into view.
        QVERIFY(start.rows()->rect().contains(list->visualRect(partly)));
    }

    void doubleClick_onlyThePrimaryButtonRemoves_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("expected");
        // A left double click on b removes it; the right and middle buttons leave all three rows.
        QTest::newRow("left") << int(Qt::LeftButton) << paths("ac");
        QTest::newRow("right") << int(Qt::RightButton) << paths("abc");
        QTest::newRow("middle") << int(Qt::MiddleButton) << paths("abc");
    }

    void doubleClick_onlyThePrimaryButtonRemoves()
    {
        QFETCH(int, button);
        QFETCH(QStringList, expected);
        Start start({});
        start.form->fileList().appendAll(paths("abc"));
        start.form->fileList().select(2);
        const QPoint at = start.pointOver(QStringLiteral("2"));
        // A plain click first, so the double click follows a press and release with the same
        // button on the same row.
        QTest::mouseClick(start.rows(), Qt::MouseButton(button), {}, at);
        QTest::mouseDClick(start.rows(), Qt::MouseButton(button), {}, at);
        QCOMPARE(start.form->fileList().texts(), expected);
    }
};

QTEST_MAIN(FormDragTest)
#include "tst_formdrag.moc"
