/*
 * Checks which pointer the main window shows as the mouse moves over its controls. The window's
 * WindowPointer holds a code. Hovering a push button turns Default into Custom (the hand),
 * hovering any other control turns Custom into Default, and Hourglass stays whatever is passed
 * over. The hand is drawn from HAND-M.CUR beside the program and is the arrow when that file is
 * absent. The list shows its own drag image once a held press moves, and a folder scan keeps the
 * hourglass for every move that arrives while it runs.
 */
#include "FormFixture.h"

#include "platform/WindowPointer.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QtTest/QTest>

using namespace app;
using platform::WindowPointer;

namespace {

// A point on the control that no child covers: the free area of a frame, the circle of an option
// button, the middle of anything else.
QPoint freePoint(QWidget *control)
{
    if (qobject_cast<QGroupBox *>(control))
        return QPoint(control->width() - 6, control->height() - 6);
    if (qobject_cast<QRadioButton *>(control))
        return QPoint(8, control->height() / 2);
    // The window itself is hit 3 pixels in from its top-left corner, outside the list, which
    // starts at (8, 8).
    if (control->isWindow())
        return QPoint(3, 3);
    return control->rect().center();
}

QWidget *control(Form1 &form, const QString &name)
{
    if (name == QLatin1String("Form1"))
        return &form;
    // The list maps to its viewport, because the viewport of a scroll area is the widget that
    // receives its mouse events.
    if (name == QLatin1String("ListView1"))
        return form.ListView1->viewport();
    return form.findChild<QWidget *>(name);
}

// Moves the pointer over a control with no button held, the way the window system does.
void hover(Form1 &form, const QString &name)
{
    QWidget *target = control(form, name);
    QVERIFY2(target, qPrintable(name));
    QTest::mouseMove(target, freePoint(target));
}

// Posts a buttonless move, delivered at the next turn of the event loop.
void postMove(QWidget *target)
{
    const QPoint point = freePoint(target);
    // Unlike QTest::mouseMove, this only queues the move, so it is handled when the event loop
    // next runs, for example while a scan yields.
    QCoreApplication::postEvent(target,
        new QMouseEvent(
            QEvent::MouseMove, point, target->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier));
}

// Notes the pointer code each time its posted event arrives.
class CodeProbe final : public QObject
{
public:
    explicit CodeProbe(const WindowPointer &pointer)
        : m_pointer(pointer)
    { }
    // post() queues a User event, and event() records the pointer code when that event is handled.
    // codes therefore hold the code at each turn of the loop.
    void post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        codes.append(m_pointer.code());
        return true;
    }
    QList<int> codes;

private:
    // Only a reference is held, so the pointer must outlive the probe.
    const WindowPointer &m_pointer;
};

struct ShownForm : FormFixture
{
    explicit ShownForm(const QStringList &companions = { QStringLiteral("HAND-M.CUR") })
        : FormFixture(companions)
    {
        form->Form_Load();
        form->show();
        // Waiting for exposure lets the hovers reach widgets that are really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
};

} // namespace

class PointerFeedbackTest final : public QObject
{
    Q_OBJECT

private slots:
    void overControls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");

        const QStringList hand { "PushButton1", "PushButton2", "PushButton3", "PushButton4", "PushButton5",
            "PushButton6", "PushButton7" };
        const QStringList plain { "Form1", "Frame1", "Frame2", "Option1", "Option2", "Option3", "Option4", "Option5",
            "Option6", "Option7", "ListView1", "Option8", "Text1", "ProgressBar1" };
        // Every push button gets two rows, one that expects Default to become the hand and one
        // that expects the hourglass to stay.
        for (const QString &name : hand) {
            QTest::addRow("%s gives the hand", qPrintable(name))
                << name << WindowPointer::Default << WindowPointer::Custom;
            QTest::addRow("%s keeps the hourglass", qPrintable(name))
                << name << WindowPointer::Hourglass << WindowPointer::Hourglass;
        }
        // Every other control, the window and the list included, turns the hand back into Default
        // and also keeps the hourglass.
        for (const QString &name : plain) {
            QTest::addRow("%s gives the default", qPrintable(name))
                << name << WindowPointer::Custom << WindowPointer::Default;
            QTest::addRow("%s keeps the hourglass", qPrintable(name))
                << name << WindowPointer::Hourglass << WindowPointer::Hourglass;
        }
    }

    void overControls()
    {
        QFETCH(QString, name);
        QFETCH(int, before);
        QFETCH(int, after);

        ShownForm start;
        Form1 &form = *start.form;
        form.pointer().setCode(before);
        hover(form, name);
        QCOMPARE(form.pointer().code(), after);
        // The shape in force shows over the control itself.
        QWidget *target = control(form, name);
        // Only the hourglass is checked on the control's own cursor. The hand's image is checked
        // in handImage.
        if (after == WindowPointer::Hourglass)
            QCOMPARE(target->cursor().shape(), Qt::WaitCursor);
    }

    void handImage_data()
    {
        QTest::addColumn<QStringList>("companions");
        QTest::addColumn<int>("shape");
        QTest::newRow("HAND-M.CUR beside the program") << QStringList { "HAND-M.CUR" } << int(Qt::BitmapCursor);
        // Without the file, the hand code still applies but shows the plain arrow.
        QTest::newRow("no HAND-M.CUR") << QStringList {} << int(Qt::ArrowCursor);
    }

    void handImage()
    {
        QFETCH(QStringList, companions);
        QFETCH(int, shape);

        ShownForm start(companions);
        Form1 &form = *start.form;
        // Hovering the window first sets Default, so the next hover over the button puts the hand
        // in force.
        hover(form, QStringLiteral("Form1"));
        hover(form, QStringLiteral("PushButton2"));
        QCOMPARE(int(form.PushButton2->cursor().shape()), shape);
        // The hand shows over the whole window until a plain surface is reached.
        QCOMPARE(int(form.Frame1->cursor().shape()), shape);
        hover(form, QStringLiteral("Form1"));
        QCOMPARE(form.PushButton2->cursor().shape(), Qt::ArrowCursor);
        // Back on a plain surface, the button's own cursor is removed and not merely set to the
        // arrow, so WA_SetCursor is cleared.
        QVERIFY(!form.PushButton2->testAttribute(Qt::WA_SetCursor));
    }

    void listShowsItsOwnPointerAfterTheHand()
    {
        // drag.ico supplies the list's drag image.
        ShownForm start({ QStringLiteral("HAND-M.CUR"), QStringLiteral("drag.ico") });
        Form1 &form = *start.form;
        QWidget *rows = form.ListView1->viewport();
        form.fileList().appendAll({ QStringLiteral("/a.doc"), QStringLiteral("/b.doc") });
        const QPoint onRow = form.ListView1->visualRect(form.ListView1->model()->index(0, 0)).center();
        // The drag image is the list's own pointer from the press; a hand in force hides it.
        hover(form, QStringLiteral("PushButton1"));
        // With the hand in force before the press, the viewport first shows the hand.
        form.pointer().setCode(WindowPointer::Custom);
        QTest::mousePress(rows, Qt::LeftButton, {}, onRow);
        QCOMPARE(rows->cursor().shape(), Qt::BitmapCursor); // the hand
        // A one-pixel move with the button held sets the code to Default. The viewport still shows
        // a bitmap, but its image differs from the hand's.
        QTest::mouseMove(rows, onRow + QPoint(1, 0));
        QCOMPARE(form.pointer().code(), WindowPointer::Default);
        QCOMPARE(rows->cursor().shape(), Qt::BitmapCursor); // now the drag image
        QVERIFY(rows->cursor().pixmap().toImage() != form.pointer().shapeFor(WindowPointer::Custom).pixmap().toImage());
        QTest::mouseRelease(rows, Qt::LeftButton, {}, onRow);
        // After the release, the viewport is back to the arrow.
        QCOMPARE(rows->cursor().shape(), Qt::ArrowCursor);
    }

    // A long handler that yields keeps the hourglass whatever the pointer passes over.
    void folderScanKeepsTheHourglass()
    {
        ShownForm start;
        Form1 &form = *start.form;
        QTemporaryDir scanned;
        // The folder holds one .doc file and one nested empty folder, so the scan must find one
        // file. The text prompt gets "doc" and the folder prompt gets the temporary folder.
        QDir(scanned.path()).mkpath(QStringLiteral("one/two"));
        QFile(scanned.filePath(QStringLiteral("one/a.doc"))).open(QIODevice::WriteOnly);
        start.prompts.queueInput(QStringLiteral("doc"));
        start.prompts.queueFolder(scanned.path());

        CodeProbe probe(form.pointer());
        // Six moves are queued before the click, each followed by a probe event. They are handled
        // only when the scan lets events in, so all six readings fall inside the scan.
        for (QWidget *target : std::initializer_list<QWidget *> {
                 form.PushButton2, form.Frame1, form.Option3, form.PushButton7, form.ListView1->viewport(), &form }) {
            postMove(target);
            probe.post();
        }
        form.PushButton4_Click();

        QCOMPARE(form.fileList().count(), 1);
        QCOMPARE(probe.codes, QList<int>(6, WindowPointer::Hourglass));
        // Once the scan ends the code is Default, and the next hover over a button brings the hand
        // back.
        QCOMPARE(form.pointer().code(), WindowPointer::Default);
        hover(form, QStringLiteral("PushButton4"));
        QCOMPARE(form.pointer().code(), WindowPointer::Custom);
    }
};

QTEST_MAIN(PointerFeedbackTest)
#include "tst_pointerfeedback.moc"
