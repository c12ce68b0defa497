/*
 * Tests the start-up splash: its layout worked out from a picture size in twips, when it shows,
 * the check box that writes ShowAgain during the wait, and its place in the main window's
 * start-up. ShowAgain holding a yes value, or a Splash folder whose first entry by name is not a
 * picture, means no splash. TickingClock stands in for the steady clock so that a 4-second wait
 * takes exactly 17 readings. Its onReading hook lets a test look at the windows, or change them,
 * at every reading while SplashShow waits.
 */
#include "FormFixture.h"

#include "app/Splash.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>

using namespace app;

namespace {

// A steady clock that moves on by a quarter second at every reading and notes what it was asked
// for, so a wait ends after a known number of readings.
class TickingClock final : public platform::Clock
{
public:
    // Wall-clock time stays at one hour past midnight; only the steady clock moves.
    double secondsSinceMidnight() const override { return 3600.0; }
    qint64 steadyMilliseconds() const override
    {
        ++readings;
        if (onReading)
            onReading();
        // The first reading returns 0 and the n-th returns (n - 1) * 250, so the 17th returns
        // 4000, which is the 4 seconds.
        return (readings - 1) * 250;
    }
    // The counter is mutable because it changes inside the const reading method.
    mutable int readings = 0;
    std::function<void()> onReading;
};

void writePicture(const QString &path, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(path, "PNG"));
}

} // namespace

class SplashTest final : public QObject
{
    Q_OBJECT

private slots:
    void init() { QFile::remove(SettingsStore::filePath()); }

    void layout_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("checkTop");
        QTest::addColumn<QList<QLine>>("lines");

        // A 400 x 300 picture is 6000 x 4500 twips. The window is 300 twips taller, at 4800.
        // checkTop is 4800 - 20 - 375 = 4405, where 375 twips is the box's 25-pixel height. The
        // right and bottom lines sit 10 twips inside, at 5990 and 4790, and each line runs 10000
        // twips long.
        QTest::newRow("400 x 300") << QSize(400, 300) << QSize(6000, 4800) << 4405
                                   << QList<QLine> { QLine(0, 0, 0, 10000), QLine(0, 0, 10000, 0),
                                          QLine(5990, 0, 5990, 10000), QLine(0, 4790, 10000, 4790) };
        // A 2 x 1 picture is 30 x 15 twips, so the window is 30 x 315 and checkTop is 315 - 20 -
        // 375 = -80, above the top edge.
        QTest::newRow("tiny") << QSize(2, 1) << QSize(30, 315) << -80
                              << QList<QLine> { QLine(0, 0, 0, 10000), QLine(0, 0, 10000, 0), QLine(20, 0, 20, 10000),
                                     QLine(0, 305, 10000, 305) };
    }

    void layout()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, window);
        QFETCH(int, checkTop);
        QFETCH(QList<QLine>, lines);

        // Multiplying by 15 turns pixels into twips. The image fills the whole window, and
        // checkLeft is 120 twips, which is 8 pixels.
        const Splash::Layout layout = Splash::layoutFor(picture * 15);
        QCOMPARE(layout.window, window);
        QCOMPARE(layout.image, window);
        QCOMPARE(layout.checkLeft, 120);
        QCOMPARE(layout.checkTop, checkTop);
        QCOMPARE(QList<QLine>(layout.lines.begin(), layout.lines.end()), lines);
    }

    void showing_data()
    {
        QTest::addColumn<QString>("showAgain"); // "-" leaves the key out
        QTest::addColumn<QStringList>("files"); // name:widthxheight, a trailing "/" makes a folder
        QTest::addColumn<QSize>("shown"); // invalid: no splash

        const QStringList one { "logo.png:400x300" };
        // A 400 x 300 picture gives a 400 x 320 splash, with 20 pixels added below for the check
        // box.
        QTest::newRow("empty store") << "-" << one << QSize(400, 320);
        QTest::newRow("ShowAgain 0") << "0" << one << QSize(400, 320);
        // A stored yes value, 1 or -1, keeps the splash away; 0 or no key shows it.
        QTest::newRow("ShowAgain 1") << "1" << one << QSize();
        QTest::newRow("ShowAgain -1") << "-1" << one << QSize();
        QTest::newRow("no Splash folder") << "-" << QStringList {} << QSize();
        QTest::newRow("empty Splash folder") << "-" << QStringList { "" } << QSize();
        // Only the first entry by name is used, here A.png, which gives 400 x 320.
        QTest::newRow("several pictures show the first by name")
            << "-" << QStringList { "b.png:200x100", "A.png:400x300", "c.png:50x50" } << QSize(400, 320);
        // The hidden file and the folder are skipped, so m.png at 120 x 80 gives 120 x 100.
        QTest::newRow("hidden files and folders are passed over")
            << "-" << QStringList { ".a.png:10x10", "0folder/", "m.png:120x80" } << QSize(120, 100);
        QTest::newRow("only hidden files and folders") << "-" << QStringList { ".a.png:10x10", "0folder/" } << QSize();
        // When the first entry by name is a text file, there is no splash, and the later picture
        // is not tried.
        QTest::newRow("a first file that is no picture") << "-" << QStringList { "a.txt", "b.png:10x10" } << QSize();
    }

    void showing()
    {
        QFETCH(QString, showAgain);
        QFETCH(QStringList, files);
        QFETCH(QSize, shown);

        QTemporaryDir program;
        if (showAgain != QLatin1String("-"))
            SettingsStore::WriteSetting(QStringLiteral("ShowAgain"), showAgain);
        if (!files.isEmpty())
            QDir(program.path()).mkpath(QStringLiteral("Splash"));
        for (const QString &file : files) {
            // The part before the colon is the name and the part after it the size. An empty name
            // only creates the folder, a trailing slash makes a subfolder, and a file with no size
            // becomes a text file.
            const QString name = file.section(QLatin1Char(':'), 0, 0);
            const QString path = program.filePath(QStringLiteral("Splash/") + name);
            if (name.isEmpty())
                continue;
            if (name.endsWith(QLatin1Char('/'))) {
                QDir().mkpath(path);
                continue;
            }
            const QStringList size = file.section(QLatin1Char(':'), 1).split(QLatin1Char('x'));
            if (size.size() == 2) {
                writePicture(path, QSize(size[0].toInt(), size[1].toInt()));
            } else {
                QFile text(path);
                QVERIFY(text.open(QIODevice::WriteOnly));
                text.write("not a picture");
            }
        }

        TickingClock clock;
        Splash splash(clock, program.path());
        QList<bool> visible;
        // Visibility is recorded at every clock reading, which means throughout the wait.
        clock.onReading = [&] { visible.append(splash.isVisible()); };
        splash.SplashShow();

        // SplashShow returns only after the wait, with the splash hidden again.
        QVERIFY(!splash.isVisible());
        if (!shown.isValid()) {
            // No splash and no wait at all.
            QCOMPARE(clock.readings, 0);
            return;
        }
        // 4 seconds at a quarter second a reading: the start, 16 checks, and the last one.
        QCOMPARE(clock.readings, 17);
        QVERIFY(!visible.contains(false));
        QCOMPARE(splash.size(), shown);
        // The picture fills the splash minus the 20-pixel strip at the bottom.
        QCOMPARE(splash.Image1->pixmap().size(), shown - QSize(0, 20));
        // 20 twips above the bottom edge, in whole pixels.
        const int checkTop = qRound((shown.height() * 15 - 20 - Splash::kCheckHeightTwips) / 15.0);
        QCOMPARE(splash.Check1->geometry(), QRect(8, checkTop, 281, 25));
        // Line3 and Line4 sit on the last pixel column and the last pixel row.
        QCOMPARE(splash.Line3->geometry().left(), shown.width() - 1);
        QCOMPARE(splash.Line4->geometry().top(), shown.height() - 1);
        QCOMPARE(splash.windowTitle(), QStringLiteral("Paragrid"));
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // A tolerance of one pixel allows for rounding when centring on the primary screen.
        QVERIFY(qAbs(splash.geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(splash.geometry().center().y() - screen.center().y()) <= 1);
    }

    // Ticking the box during the wait turns the splash off for the next start; unticking turns it on.
    void checkBoxDuringTheWait()
    {
        QTemporaryDir program;
        QDir(program.path()).mkpath(QStringLiteral("Splash"));
        writePicture(program.filePath(QStringLiteral("Splash/p.png")), QSize(400, 300));

        TickingClock clock;
        Splash splash(clock, program.path());
        QStringList stored;
        const auto click = [&] {
            QTest::mouseClick(splash.Check1, Qt::LeftButton, {}, QPoint(8, splash.Check1->height() / 2));
            stored << SettingsStore::ReadSetting(QStringLiteral("ShowAgain"), QStringLiteral("absent"));
        };
        // The three zero-delay timers fire inside the wait, each toggling the box once, so
        // ShowAgain reads 1, 0, 1. The box ends ticked, so the second splash reads the clock zero
        // times.
        QTimer::singleShot(0, &splash, click);
        QTimer::singleShot(0, &splash, click);
        QTimer::singleShot(0, &splash, click);
        splash.SplashShow();
        QCOMPARE(stored, QStringList({ "1", "0", "1" }));
        QCOMPARE(clock.readings, 17); // the box does not cut the wait short

        TickingClock second;
        Splash again(second, program.path());
        again.SplashShow();
        QCOMPARE(second.readings, 0);
    }

    // Through the start-up of the main window: shown before the window, hidden after; closing the
    // main window during the wait ends it at once and the rest of the start-up is skipped.
    void duringStartUp_data()
    {
        QTest::addColumn<bool>("closeMeanwhile");
        QTest::newRow("full time") << false;
        QTest::newRow("main window closed meanwhile") << true;
    }

    void duringStartUp()
    {
        QFETCH(bool, closeMeanwhile);

        TickingClock clock;
        // The fixture takes the ticking clock, so the splash wait inside Form_Load runs on it.
        FormFixture start({}, &clock);
        QDir(start.folder.path()).mkpath(QStringLiteral("Splash"));
        writePicture(start.path(QStringLiteral("Splash/p.png")), QSize(400, 300));
        int seenVisible = 0;
        clock.onReading = [&] {
            Splash *splash = start.form->splash();
            if (splash && splash->isVisible()) {
                ++seenVisible;
                // The main window stays hidden for as long as the splash is visible.
                QVERIFY(!start.form->isVisible());
                // Closing at the third reading ends the wait at once. seenVisible therefore stays
                // at 3, and the later start-up steps, including the spreadsheet check, post no
                // message.
                if (closeMeanwhile && seenVisible == 3)
                    start.form->close();
            }
        };
        start.form->Form_Load();

        QVERIFY(start.form->splash());
        QVERIFY(!start.form->splash()->isVisible());
        if (closeMeanwhile) {
            QCOMPARE(seenVisible, 3);
            QVERIFY(start.prompts.messages().isEmpty());
        } else {
            QCOMPARE(seenVisible, 17);
            QCOMPARE(start.form->windowTitle(), QStringLiteral("Paragrid"));
            // The start-up check for the spreadsheet server still comes after the splash.
            QCOMPARE(start.prompts.messages().size(), 1);
        }
    }
};

QTEST_MAIN(SplashTest)
#include "tst_splash.moc"
