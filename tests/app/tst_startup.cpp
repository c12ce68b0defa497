/*
 * Tests Form1's start-up and the settings it restores and writes back. Start builds one Form1 from
 * scripted prompts, a recording shell, a scripted random source, a fake clock and a class
 * registry, and registers the spreadsheet class unless told not to. init removes the settings file
 * before each test, so each Start reads only what that test stored. The tests cover how stored
 * text reads as yes or no, how option groups are restored and written, the window's layout, the
 * home-page draw, the spreadsheet check, the skin, the arrow pictures, the hand pointer and
 * stopping long work on close.
 */
#include "app/Form1.h"
#include "app/SettingsStore.h"
#include "app/Splash.h"
#include "app/StartupSteps.h"
#include "automation/ClassRegistry.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Shell.h"
#include "support/FakeClock.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompts.h"
#include "support/ScriptedRandom.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace app;

namespace {

// The smallest automation object the start-up check can create under the spreadsheet's class name;
// it answers only the one method in its member table.
class Minimal final : public automation::DispatchObject
{
public:
    QString typeName() const override { return QStringLiteral("Excel.Application"); }

private:
    const automation::MemberTable &members() const override
    {
        // The table is a function-local static, so it is built once and shared by every Minimal.
        static const automation::MemberTable table { automation::method<&Minimal::name>(QString()) };
        return table;
    }
    QString name() const { return QStringLiteral("Microsoft Excel"); }
};

// One start of the program against a private store and program folder.
struct Start
{
    explicit Start(const QString &folder, bool withExcel = true)
    {
        if (withExcel)
            registry.registerClass(QStringLiteral("Excel.Application"),
                [](automation::ClassRegistry &) { return std::make_shared<Minimal>(); });
        // One random value, 0.5, is queued for the draw the form makes.
        random.values = { 0.5 };
        // The dependencies are members declared before form, so they are built before it and,
        // because form is destroyed first, outlive it.
        form = std::make_unique<Form1>(Form1Dependencies { prompts, shell, random, clock, registry, folder });
    }

    platform::ScriptedPrompts prompts;
    platform::RecordingShell shell;
    platform::ScriptedRandom random;
    platform::FakeClock clock;
    automation::ClassRegistry registry;
    std::unique_ptr<Form1> form;
};

void clearStore()
{
    QFile::remove(SettingsStore::filePath());
}

void store(const QString &key, const QString &value)
{
    SettingsStore::WriteSetting(key, value);
}

// The checked options of a group are joined with commas in the order given, and the result is
// empty when none is checked.
QString selectedIn(const Form1 &form, std::initializer_list<int> group)
{
    QStringList selected;
    for (int number : group) {
        if (form.option(number)->isChecked())
            selected << QStringLiteral("Option%1").arg(number);
    }
    return selected.join(QLatin1Char(','));
}

} // namespace

class StartupTest final : public QObject
{
    Q_OBJECT

private slots:
    void init() { clearStore(); }

    void storeValues_readInEveryForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("yes");
        // "True" in any case, -1 and 1 all read as yes; 0, "false" and any other text read as no.
        QTest::newRow("True") << QStringLiteral("True") << true;
        QTest::newRow("TRUE") << QStringLiteral("TRUE") << true;
        QTest::newRow("-1") << QStringLiteral("-1") << true;
        QTest::newRow("1") << QStringLiteral("1") << true;
        QTest::newRow("0") << QStringLiteral("0") << false;
        QTest::newRow("false") << QStringLiteral("false") << false;
        QTest::newRow("garbage") << QStringLiteral("maybe") << false;
    }
    void storeValues_readInEveryForm()
    {
        QFETCH(QString, text);
        QFETCH(bool, yes);
        QCOMPARE(SettingsStore::parseYesNo(text), yes);
    }

    void store_roundTripsAndDefaults()
    {
        // When the key is absent, the default comes back as text, so the integer 1 gives "1".
        QCOMPARE(SettingsStore::ReadSetting(QStringLiteral("Text1"), QString()), QString());
        QCOMPARE(SettingsStore::ReadSetting(QStringLiteral("Option5"), 1), QStringLiteral("1"));
        // Commas and semicolons in the value survive the round trip unchanged.
        store(QStringLiteral("Text1"), QStringLiteral("a, b;c"));
        QCOMPARE(SettingsStore::ReadSetting(QStringLiteral("Text1"), QString()), QStringLiteral("a, b;c"));
        // Keys are stored under the section with their exact names.
        QSettings raw(SettingsStore::filePath(), QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("Paragrid/Text1")).toString(), QStringLiteral("a, b;c"));
        QVERIFY(SettingsStore::filePath().endsWith(QLatin1String("Velmora/Velmora.ini")));
    }

    void damagedStore_readsAsAbsent()
    {
        QDir().mkpath(QFileInfo(SettingsStore::filePath()).path());
        QFile file(SettingsStore::filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is filled with bytes that do not form a valid settings file. Loading must still
        // select one option of the mode group.
        file.write("\xff\xfe[Paragrid\n\x01Option6=\"unterminated\n");
        file.close();
        Start start(QDir::tempPath());
        start.form->Form_Load();
        QCOMPARE(selectedIn(*start.form, { 5, 6, 8 }).isEmpty(), false);
    }

    void restore_data()
    {
        QTest::addColumn<QStringList>("stored"); // key=value pairs
        QTest::addColumn<QString>("modes");
        QTest::addColumn<QString>("formats");
        // With nothing stored, Option5 and Option1 are selected, so an absent Option5 or Option1
        // reads as true and any other absent key as false.
        QTest::newRow("empty store") << QStringList() << "Option5"
                                     << "Option1";
        QTest::newRow("Option6 stored") << QStringList { "Option5=False", "Option6=True", "Option8=False" } << "Option6"
                                        << "Option1";
        // When two options of a group are true, the later one in group order wins: Option8 over
        // Option5.
        QTest::newRow("two true in a group") << QStringList { "Option5=True", "Option8=True" } << "Option8"
                                             << "Option1";
        // Both defaults are switched off and nothing else is stored, so neither group has a
        // selection.
        QTest::newRow("all false") << QStringList { "Option5=False", "Option1=False" } << ""
                                   << "";
        QTest::newRow("TRUE selects") << QStringList { "Option5=0", "Option6=TRUE", "Option8=False" } << "Option6"
                                      << "Option1";
        QTest::newRow("-1 selects") << QStringList { "Option5=0", "Option6=-1", "Option8=False" } << "Option6"
                                    << "Option1";
        QTest::newRow("0 does not") << QStringList { "Option6=0", "Option8=False" } << "Option5"
                                    << "Option1";
        QTest::newRow("false does not") << QStringList { "Option6=false" } << "Option5"
                                        << "Option1";
        QTest::newRow("format tab") << QStringList { "Option1=False", "Option7=True" } << "Option5"
                                    << "Option7";
    }
    void restore()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, modes);
        QFETCH(QString, formats);
        for (const QString &pair : stored)
            store(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        Start start(QDir::tempPath());
        start.form->Form_Load();
        QCOMPARE(selectedIn(*start.form, { 5, 6, 8 }), modes);
        QCOMPARE(selectedIn(*start.form, { 1, 2, 3, 7, 4 }), formats);
        QCOMPARE(start.form->Text1->text(), QString());
        QVERIFY(start.form->Text1->isEnabled());
        // A button that was not selected at design time runs its click handler, which writes the group
        // back in its own words; Option5 was selected already, so nothing is written for it.
        if (!modes.isEmpty() && modes != QLatin1String("Option5"))
            QCOMPARE(SettingsStore::ReadSetting(modes, QString()), QStringLiteral("True"));
    }

    void optionClick_writesItsWholeGroupInOrder()
    {
        Start start(QDir::tempPath());
        start.form->Form_Load();
        QList<QPair<QString, QString>> writes;
        // The observer sees every write in order until it is cleared after the click.
        SettingsStore::setWriteObserver([&](const QString &key, const QString &value) {
            writes.append({ key, value });
        });
        // A single click on Option7 writes all five options of its group in the group's order 1,
        // 2, 3, 7, 4, with only Option7 True.
        QTest::mouseClick(start.form->Option7, Qt::LeftButton, {}, QPoint(8, start.form->Option7->height() / 2));
        SettingsStore::setWriteObserver({});
        const QList<QPair<QString, QString>> expected { { "Option1", "False" }, { "Option2", "False" },
            { "Option3", "False" }, { "Option7", "True" }, { "Option4", "False" } };
        QCOMPARE(writes, expected);
        QVERIFY(start.form->Text1->isEnabled());
    }

    void typing_writesEveryChange()
    {
        Start start(QDir::tempPath());
        start.form->Form_Load();
        QStringList writes;
        SettingsStore::setWriteObserver([&](const QString &key, const QString &value) {
            if (key == QLatin1String("Text1"))
                writes << value;
        });
        start.form->Text1->setFocus();
        QTest::keyClicks(start.form->Text1, QStringLiteral("ab"));
        // clear() also writes, so two key presses and the clear give three writes: "a", "ab" and
        // the empty text. A fresh start then shows Text1 empty.
        start.form->Text1->clear();
        SettingsStore::setWriteObserver({});
        QCOMPARE(writes, (QStringList { QStringLiteral("a"), QStringLiteral("ab"), QString() }));
        Start again(QDir::tempPath());
        again.form->Form_Load();
        QCOMPARE(again.form->Text1->text(), QString());
    }

    void window_hasItsControlsWhereTheyBelong()
    {
        Start start(QDir::tempPath());
        start.form->Form_Load();
        Form1 &form = *start.form;
        // These are the fixed sizes and places in pixels; the list's header text starts with a
        // space.
        QCOMPARE(form.size(), QSize(536, 595));
        QCOMPARE(form.windowTitle(), QStringLiteral("Paragrid"));
        QCOMPARE(form.ListView1->geometry(), QRect(8, 8, 456, 169));
        QCOMPARE(form.PushButton2->geometry(), QRect(8, 524, 520, 27));
        QCOMPARE(form.Text1->parentWidget(), form.Frame1);
        QCOMPARE(form.Option7->parentWidget(), form.Frame1);
        QCOMPARE(form.Option8->parentWidget(), form.Frame2);
        QCOMPARE(form.ListView1->model()->columnCount(), 1);
        QCOMPARE(form.ListView1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" Word File(s)"));
        QCOMPARE(form.ListView1->columnWidth(0), 400);
        QVERIFY(form.ListView1->toolTip().startsWith(QLatin1String("Drag and drop files here.")));
        QCOMPARE(form.PushButton3->text(), QStringLiteral("Move Up"));
        // The big button uses an 11.25-point bold font.
        QCOMPARE(form.PushButton2->font().pointSizeF(), 11.25);
        QVERIFY(form.PushButton2->font().bold());
    }

    void homePage_opensOnlyOnADrawOfSeven_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<bool>("opens");
        // The rows sit at the edges of a draw of seven: 0.06 opens the page, while 0.059 and 0.07
        // do not.
        QTest::newRow("draw 7") << 0.06 << true;
        QTest::newRow("draw 8") << 0.07 << false;
        QTest::newRow("draw 6") << 0.059 << false;
        QTest::newRow("draw 1") << 0.0 << false;
    }
    void homePage_opensOnlyOnADrawOfSeven()
    {
        QFETCH(double, fraction);
        QFETCH(bool, opens);
        platform::ScriptedRandom random;
        random.values = { fraction };
        platform::FakeClock clock;
        clock.seconds = 3600.75;
        platform::RecordingShell shell;
        // With the clock at 3600.75 seconds, the random source is seeded with 3600.0, the whole
        // seconds, and the shell gets one URL only on a draw of seven.
        OpenHomePageByChance(random, clock, shell);
        QCOMPARE(random.seeds, QList<double> { 3600.0 });
        QCOMPARE(shell.urls.size(), opens ? 1 : 0);
    }

    void missingSpreadsheet_warnsAndGoesOn()
    {
        // Without the class registered, creating it fails and a single OK box with no icon
        // appears, while Form_Load goes on.
        Start start(QDir::tempPath(), false);
        start.form->Form_Load();
        QCOMPARE(start.prompts.messages().size(), 1);
        const auto box = start.prompts.messages().first();
        QCOMPARE(box.text,
            QStringLiteral("Excel is not installed on this computer. You need to have it installed to use "
                           "this software."));
        QCOMPARE(box.title, QStringLiteral("Paragrid"));
        QCOMPARE(box.icon, platform::Prompts::Icon::None);
        QCOMPARE(box.buttons, platform::Prompts::Buttons::Ok);
    }

    void installedSpreadsheet_isReleasedAtOnce()
    {
        Start start(QDir::tempPath());
        start.form->Form_Load();
        QVERIFY(start.prompts.messages().isEmpty());
        // After the check, no instance of the class is left running in the registry.
        QCOMPARE(start.registry.runningCount(QStringLiteral("Excel.Application")), 0);
    }

    void skin_appliedOnlyWhenTheFileExists()
    {
        QTemporaryDir folder;
        {
            Start start(folder.path());
            start.form->Form_Load();
            // Without x/o.cjs, no call reaches the skin framework and the background stays white.
            QVERIFY(start.form->skinFramework().calls().isEmpty());
            QCOMPARE(start.form->palette().color(QPalette::Window), QColor(Qt::white));
        }
        QDir(folder.path()).mkpath(QStringLiteral("x"));
        QFile skin(folder.path() + QStringLiteral("/x/o.cjs"));
        QVERIFY(skin.open(QIODevice::WriteOnly));
        skin.write("QWidget { background-color: #ff0000; }");
        skin.close();
        Start start(folder.path());
        start.form->Form_Load();
        const auto &calls = start.form->skinFramework().calls();
        QList<int> order;
        for (const auto &call : calls)
            order << call.dispatchId;
        // With the file present, the framework gets calls with these dispatch ids in this order;
        // the first call's second argument is empty and bit 1 of its option flags is set.
        QCOMPARE(order, (QList<int> { 2, 1, 1, 5, 10, 3 }));
        QCOMPARE(calls.at(0).args.at(1).toString(), QString());
        QCOMPARE(start.form->skinFramework().optionFlags() & 1, 1);
        QVERIFY(start.form->palette().color(QPalette::Window) != QColor(Qt::white));

        // The sheet styles the window's controls, not the splash or a box that has the window as
        // its parent.
        const auto nearRightEdge
            = [](QWidget *widget) { return widget->grab().toImage().pixelColor(widget->width() - 3, 3); };
        QCOMPARE(nearRightEdge(start.form->ProgressBar1), QColor(Qt::red));
        QCOMPARE(nearRightEdge(start.form->splash()->Check1), QColor(Qt::white));
        // A dialog that has the window as its parent keeps its own white background.
        auto *box = new QWidget(start.form.get(), Qt::Dialog);
        box->setPalette(QPalette(Qt::white));
        box->setAutoFillBackground(true);
        box->resize(40, 40);
        QCOMPARE(nearRightEdge(box), QColor(Qt::white));
    }

    void arrowPictures_builtInUnlessAFileOverrides()
    {
        QTemporaryDir folder;
        {
            Start start(folder.path());
            // Without a file, both arrow buttons use the built-in 32 x 32 picture. A 7 x 7
            // icons/arrow-up.png replaces only PushButton3's picture.
            QCOMPARE(start.form->PushButton3->icon().availableSizes(), QList<QSize> { QSize(32, 32) });
            QCOMPARE(start.form->PushButton5->icon().availableSizes(), QList<QSize> { QSize(32, 32) });
        }
        QDir(folder.path()).mkpath(QStringLiteral("icons"));
        QImage picture(7, 7, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(folder.path() + QStringLiteral("/icons/arrow-up.png")));
        Start start(folder.path());
        QCOMPARE(start.form->PushButton3->icon().availableSizes(), QList<QSize> { QSize(7, 7) });
        QCOMPARE(start.form->PushButton5->icon().availableSizes(), QList<QSize> { QSize(32, 32) });
    }

    void handPointer_needsTheCursorFile()
    {
        QTemporaryDir folder;
        {
            Start start(folder.path());
            start.form->Form_Load();
            QVERIFY(!start.form->pointer().hasCustomCursor());
            start.form->pointer().setCode(platform::WindowPointer::Custom);
            // Without HAND-M.CUR, the Custom code leaves the arrow in place.
            QCOMPARE(start.form->PushButton1->cursor().shape(), Qt::ArrowCursor);
        }
        QVERIFY(QFile::copy(
            QStringLiteral(PARAGRID_ASSETS_DIR "/HAND-M.CUR"), folder.path() + QStringLiteral("/HAND-M.CUR")));
        Start start(folder.path());
        start.form->Form_Load();
        QVERIFY(start.form->pointer().hasCustomCursor());
        start.form->pointer().setCode(platform::WindowPointer::Custom);
        QCOMPARE(start.form->PushButton1->cursor().shape(), Qt::BitmapCursor);
        // With the file copied beside the program, the button gets its bitmap with the hot spot at
        // (11, 1).
        QCOMPARE(start.form->PushButton1->cursor().hotSpot(), QPoint(11, 1));
        start.form->pointer().setCode(platform::WindowPointer::Default);
        // Going back to Default removes the button's own cursor instead of setting another one.
        QVERIFY(!start.form->PushButton1->testAttribute(Qt::WA_SetCursor));
    }

    void closingTheWindow_stopsLongWork()
    {
        Start start(QDir::tempPath());
        start.form->Form_Load();
        start.form->show();
        QSignalSpy closing(start.form.get(), &Form1::closing);
        QVERIFY(!start.form->eventPump().stopRequested());
        // Closing emits closing once and sets the event pump's stop request, which was unset
        // before.
        start.form->close();
        QCOMPARE(closing.count(), 1);
        QVERIFY(start.form->eventPump().stopRequested());
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
