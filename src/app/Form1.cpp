/*
 * The main window. Construction builds every control at a fixed position and wires each button,
 * option, edit field and list event to the file-list, gathering and import helpers. Form_Load then
 * does the start-up: skin, pointer, splash, title, and restoring the saved options and separator
 * text. Each click on an option saves its whole group through SettingsStore, and each edit saves
 * the text. Pointer moves on each control choose the custom or the default pointer, while presses,
 * moves and releases on the list's rows drive DragReorder. Closing sets the stop request that the
 * splash and other handlers poll through m_pump.
 */
#include "app/Form1.h"

#include "app/CursorFile.h"
#include "app/Form1ImportHost.h"
#include "app/PictureButton.h"
#include "app/SettingKeys.h"
#include "app/SettingsStore.h"
#include "app/Splash.h"
#include "app/StartupSteps.h"
#include "filelist/ListHandlers.h"
#include "gathering/GatheringHandlers.h"
#include "import/ImportRun.h"
#include "platform/UpcomingDocuments.h"
#include "platform/Prompts.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <limits>

namespace app {

namespace {

// Layout figures are the original's twips; 15 twips are one pixel at 96 dots per inch.
int px(int twips)
{
    // Rounds to the nearest pixel: 8040 gives 536, and 1400 gives 93.33, which rounds to 93.
    return static_cast<int>(std::lround(twips / 15.0));
}

// All four figures go through px, so Frame1 at 120, 5235 lands at 8, 349 in its parent.
void place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(px(left), px(top), px(width), px(height));
}

// The point size may be fractional; the buttons use 11.25.
QFont controlFont(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// Window, Button and Base are all set to white, so frames, buttons and radio buttons paint white
// whichever role their style fills. Auto-fill makes the widget paint its own background instead of
// showing its parent through.
void whiteBackground(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Button, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A picture in icons/ beside the program overrides the one built into it.
QString picturePath(const QString &programFolder, const QString &name)
{
    // The file beside the program is checked on every call. The resource path is returned without
    // any check that it exists.
    const QString beside = programFolder + QStringLiteral("/icons/") + name;
    return QFileInfo::exists(beside) ? beside : QStringLiteral(":/paragrid/icons/") + name;
}

QIcon programIcon(const QString &programFolder)
{
    // Each size is looked up on its own, so an override for one size replaces the built-in picture
    // only for that size.
    QIcon icon;
    for (int size : { 32, 48, 128, 256 })
        icon.addFile(picturePath(programFolder, QStringLiteral("paragrid-%1.png").arg(size)), QSize(size, size));
    return icon;
}

} // namespace

Form1::Form1(const Form1Dependencies &dependencies, QWidget *parent)
    : QWidget(parent)
    , ListView1(new FileListView(this))
    , m_deps(dependencies)
    , m_pointer(this)
    , m_drag(m_fileList)
{
    // The view takes the list before anything else. hookPointerEvents has to follow buildControls,
    // because it watches the frames, buttons and options that buildControls creates.
    ListView1->showList(&m_fileList);
    buildControls();
    hookPointerEvents();
}

Form1::~Form1()
{
    // The list goes before its view, a child of the window.
    ListView1->showList(nullptr);
}

void Form1::buildControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The size is fixed at 536 by 595 pixels, and the title bar offers only minimize and close.
    setFixedSize(px(8040), px(8925));
    setFont(controlFont(9));
    whiteBackground(this);

    ListView1->setObjectName(QStringLiteral("ListView1"));
    place(ListView1, 120, 120, 6840, 2535);
    ListView1->setToolTip(QStringLiteral("Drag and drop files here. Double-click item to remove it. Move bar to right "
                                         "and out of window to reveal full names."));
    ListView1->setRootIsDecorated(false);
    ListView1->setSortingEnabled(false);
    ListView1->setHeaderHidden(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without stretching, the single column keeps the 400 pixels that Form_Load gives it, even
    // when the view is narrower or wider.
    ListView1->header()->setStretchLastSection(false);

    Frame1 = new QGroupBox(QStringLiteral("Format Options"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, 120, 5235, 7800, 2505);
    Frame2 = new QGroupBox(QStringLiteral("Import Options"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    place(Frame2, 120, 3750, 7800, 1400);

    // Each option is parented to its frame, so its left and top are measured inside the frame, and
    // each one is 17 pixels high.
    const auto makeOption
        = [](QGroupBox *frame, const char *name, const QString &caption, int left, int top, int width) {
              auto *button = new QRadioButton(caption, frame);
              button->setObjectName(QLatin1String(name));
              place(button, left, top, width, 255);
              whiteBackground(button);
              return button;
          };
    // The caption "Text1" shows only until Form_Load puts the stored text in its place.
    Text1 = new QLineEdit(QStringLiteral("Text1"), Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    place(Text1, 480, 2010, 6735, 330);
    // This lifts QLineEdit's default limit of 32767 characters.
    Text1->setMaxLength(std::numeric_limits<int>::max());
    Option4 = makeOption(
        Frame1, "Option4", QStringLiteral("Split data into new Excel column by these character(s):"), 240, 1700, 5115);
    Option3
        = makeOption(Frame1, "Option3", QStringLiteral("Split data into new Excel column by comma"), 240, 1000, 5415);
    Option2
        = makeOption(Frame1, "Option2", QStringLiteral("Split data into new Excel column by space"), 240, 650, 5415);
    Option1 = makeOption(Frame1, "Option1", QStringLiteral("Do not format"), 240, 300, 5655);
    Option5 = makeOption(
        Frame2, "Option5", QStringLiteral("Import text content from all Word files to one sheet"), 240, 300, 5655);
    Option6 = makeOption(Frame2, "Option6",
        QStringLiteral("Import text content from each Word file to an individual sheet"), 240, 650, 6015);
    Option7 = makeOption(Frame1, "Option7", QStringLiteral("Split data into new Excel column by tab"), 240, 1350, 5115);
    Option8 = makeOption(Frame2, "Option8",
        QStringLiteral("Import text and picture content from all Word files to one sheet"), 240, 1000, 5895);
    whiteBackground(Frame1);
    whiteBackground(Frame2);

    // The groups follow the frames, not the tab order: Option7 belongs to the format group.
    m_formatGroup = new QButtonGroup(this);
    for (QRadioButton *button : { Option1, Option2, Option3, Option7, Option4 })
        m_formatGroup->addButton(button);
    m_modeGroup = new QButtonGroup(this);
    for (QRadioButton *button : { Option5, Option6, Option8 })
        m_modeGroup->addButton(button);
    // These are the defaults before any setting is read: do not format, and all files to one
    // sheet.
    Option1->setChecked(true);
    Option5->setChecked(true);

    ProgressBar1 = new ExactProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    place(ProgressBar1, 120, 8400, 7800, 405);
    ProgressBar1->setTextVisible(false);

    // The lambdas hold buttonFont by reference, so they must not be kept past this function.
    const QFont buttonFont = controlFont(11.25);
    const auto makeButton
        = [this, &buttonFont](const char *name, const QString &caption, int left, int top, int width, int height) {
              auto *button = new QPushButton(caption, this);
              button->setObjectName(QLatin1String(name));
              button->setFont(buttonFont);
              place(button, left, top, width, height);
              whiteBackground(button);
              return button;
          };
    const auto makeArrowButton
        = [this, &buttonFont](const char *name, const QString &caption, const QString &picture, int left, int top) {
              // The picture is resolved at creation, so an override added to icons/ later is seen
              // only by a new window. Each arrow button is 57 by 80 pixels.
              auto *button = new PictureButton(QIcon(picturePath(m_deps.programFolder, picture)), caption, this);
              button->setObjectName(QLatin1String(name));
              button->setFont(buttonFont);
              place(button, left, top, 855, 1200);
              whiteBackground(button);
              return button;
          };
    PushButton3 = makeArrowButton("PushButton3", QStringLiteral("Move Up"), QStringLiteral("arrow-up.png"), 7065, 120);
    PushButton5
        = makeArrowButton("PushButton5", QStringLiteral("Move Down"), QStringLiteral("arrow-down.png"), 7065, 1440);
    PushButton1 = makeButton("PushButton1", QStringLiteral("Add Word File(s)"), 120, 2760, 3840, 405);
    PushButton4 = makeButton("PushButton4", QStringLiteral("Add All File(s) In Folder"), 4080, 2760, 3840, 405);
    PushButton2 = makeButton("PushButton2", QStringLiteral("Start Importing Word Files"), 120, 7860, 7800, 405);
    PushButton6 = makeButton("PushButton6", QStringLiteral("Clear List"), 120, 3270, 3840, 405);
    PushButton7 = makeButton("PushButton7", QStringLiteral("Load Sample/Example Files"), 4080, 3270, 3840, 405);

    // Tab order as the original window had it.
    const QList<QWidget *> tabOrder { ListView1, Text1, Option4, Option3, Option2, Option1, Option5, Option6, Option7,
        Option8, PushButton3, PushButton5, PushButton1, PushButton4, PushButton2, PushButton6, PushButton7 };
    // Chains neighbouring pairs: 17 widgets take 16 calls, from ListView1 through to PushButton7.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
    // The bar takes no focus and stands outside the chain.
    ProgressBar1->setFocusPolicy(Qt::NoFocus);

    connect(PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(PushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(PushButton5, &QPushButton::clicked, this, &Form1::PushButton5_Click);
    connect(PushButton6, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(PushButton7, &QPushButton::clicked, this, &Form1::PushButton7_Click);
    connect(Option1, &QRadioButton::clicked, this, &Form1::Option1_Click);
    connect(Option2, &QRadioButton::clicked, this, &Form1::Option2_Click);
    connect(Option3, &QRadioButton::clicked, this, &Form1::Option3_Click);
    connect(Option4, &QRadioButton::clicked, this, &Form1::Option4_Click);
    connect(Option5, &QRadioButton::clicked, this, &Form1::Option5_Click);
    connect(Option6, &QRadioButton::clicked, this, &Form1::Option6_Click);
    connect(Option7, &QRadioButton::clicked, this, &Form1::Option7_Click);
    connect(Option8, &QRadioButton::clicked, this, &Form1::Option8_Click);
    // textChanged fires on setText too, not only on typing, so restoring the text in Form_Load
    // writes it back to the settings.
    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    connect(ListView1, &FileListView::doubleClicked, this, &Form1::ListView1_DblClick);
    connect(ListView1, &FileListView::keyDown, this, &Form1::ListView1_KeyDown);
    connect(ListView1, &FileListView::filesDropped, this, &Form1::ListView1_OLEDragDrop);
    // The view asks this on drag enter, on every drag move and again on the drop.
    ListView1->acceptsDrop = [this](const QMimeData *data) { return ListView1_OLEDragOver(data); };
}

// Maps 1 to 8 to Option1 to Option8. Any other number gives nullptr.
QRadioButton *Form1::option(int number) const
{
    switch (number) {
    case 1: return Option1;
    case 2: return Option2;
    case 3: return Option3;
    case 4: return Option4;
    case 5: return Option5;
    case 6: return Option6;
    case 7: return Option7;
    case 8: return Option8;
    default: return nullptr;
    }
}

void Form1::Form_Load()
{
    // No step of the start-up shows the error box; a skin the engine refuses is simply not applied.
    try {
        ApplySkin(this, m_skin, m_deps.programFolder);
    } catch (...) { }
    CenterOnScreen(this);
    const QString handFile = m_deps.programFolder + QStringLiteral("/HAND-M.CUR");
    // A file that exists but is not a picture makes loadCursorFile give nothing, and that empty
    // value is what setCustomCursor receives.
    if (FileExists(handFile))
        m_pointer.setCustomCursor(loadCursorFile(handFile));
    OpenHomePageByChance(m_deps.random, m_deps.clock, m_deps.shell);
    // Shown for its full time, or not at all; closing the main window meanwhile cuts it short.
    m_splash = new Splash(
        m_deps.clock, m_deps.programFolder, [this] { return m_pump.stopRequested(); }, this);
    // Waits here while the splash is shown. The lambda lets it see a close request from this
    // window.
    m_splash->SplashShow();
    // A window closed during the splash skips the title, the icon, the list heading, the restored
    // settings and the Excel check.
    if (m_pump.stopRequested())
        return;
    setWindowTitle(QStringLiteral("Paragrid"));
    setWindowIcon(programIcon(m_deps.programFolder));

    m_fileList.model()->setTitle(QStringLiteral(" Word File(s)"));
    // 6000 twips give a column 400 pixels wide.
    ListView1->setColumnWidth(0, px(6000));

    // The mode group is restored before the format group. Within each group, a later yes replaces
    // an earlier one, because checking a button in an exclusive group unchecks the others. The
    // fallbacks, 1 for Option5 and Option1 and 0 for the rest, match the defaults checked in
    // buildControls.
    const struct
    {
        QRadioButton *button;
        QLatin1String key;
        int fallback;
    } restoreOrder[] = {
        { Option5, settingKeys::kOption5, 1 },
        { Option6, settingKeys::kOption6, 0 },
        { Option8, settingKeys::kOption8, 0 },
        { Option1, settingKeys::kOption1, 1 },
        { Option2, settingKeys::kOption2, 0 },
        { Option3, settingKeys::kOption3, 0 },
        { Option7, settingKeys::kOption7, 0 },
        { Option4, settingKeys::kOption4, 0 },
    };
    for (const auto &entry : restoreOrder) {
        const QString stored = SettingsStore::ReadSetting(entry.key, entry.fallback);
        // A yes goes through a clicked signal, so the group's settings are written back as they
        // now stand. For example, stored Option6 yes with Option5 checked rewrites Option5 no,
        // Option6 yes, Option8 no.
        assignOption(entry.button, SettingsStore::parseYesNo(stored));
    }
    // An absent setting gives an empty field, and that empty text is written back through
    // Text1_Change.
    Text1->setText(SettingsStore::ReadSetting(settingKeys::kText1, QString()));

    IsInstalled::CheckExcelInstalled(m_deps.registry, m_deps.prompts);
}

// setChecked never emits clicked, so a true value emits it by hand, as a user's click would, and
// the group's handler saves its settings. A button already checked returns at once and writes
// nothing. A false value only unchecks, and emits nothing.
void Form1::assignOption(QRadioButton *button, bool value)
{
    if (value) {
        if (button->isChecked())
            return;
        button->setChecked(true);
        emit button->clicked(true);
        return;
    }
    // An exclusive group never lets its checked button be cleared; lift that for the moment.
    QButtonGroup *group = button->group();
    const bool exclusive = group && group->exclusive();
    if (exclusive)
        group->setExclusive(false);
    button->setChecked(false);
    if (exclusive)
        group->setExclusive(true);
}

// Writes all five format states in the group's order, whichever button was clicked. The stored
// values therefore mirror the checks after every click.
void Form1::writeFormatGroup()
{
    const std::pair<QLatin1String, QRadioButton *> order[]
        = { { settingKeys::kOption1, Option1 }, { settingKeys::kOption2, Option2 }, { settingKeys::kOption3, Option3 },
              { settingKeys::kOption7, Option7 }, { settingKeys::kOption4, Option4 } };
    for (const auto &[key, button] : order)
        SettingsStore::WriteSetting(key, SettingsStore::yesNoText(button->isChecked()));
}

void Form1::writeModeGroup()
{
    const std::pair<QLatin1String, QRadioButton *> order[] = { { settingKeys::kOption5, Option5 },
        { settingKeys::kOption6, Option6 }, { settingKeys::kOption8, Option8 } };
    for (const auto &[key, button] : order)
        SettingsStore::WriteSetting(key, SettingsStore::yesNoText(button->isChecked()));
}

// A click also unchecks the previously checked format option, so the whole group is rewritten, not
// just the clicked button.
void Form1::Option1_Click()
{
    writeFormatGroup();
}
void Form1::Option2_Click()
{
    writeFormatGroup();
}
void Form1::Option3_Click()
{
    writeFormatGroup();
}
void Form1::Option4_Click()
{
    writeFormatGroup();
}
void Form1::Option7_Click()
{
    writeFormatGroup();
}
// Mode options likewise rewrite all three mode settings on each click.
void Form1::Option5_Click()
{
    writeModeGroup();
}
void Form1::Option6_Click()
{
    writeModeGroup();
}
void Form1::Option8_Click()
{
    writeModeGroup();
}

// Writes on every change, each keystroke included.
void Form1::Text1_Change()
{
    SettingsStore::WriteSetting(settingKeys::kText1, Text1->text());
}

// Adds the Word files chosen by the user to the list. The pump is passed so a close request can
// cut the work short.
void Form1::PushButton1_Click()
{
    gathering::addWordFiles(m_fileList, m_deps.prompts, &m_pump);
}

// host is a local of this call, so nothing the run keeps may be used after run() returns.
void Form1::PushButton2_Click()
{
    // Every press gets a run of its own, so a press during a run cannot disturb it.
    Form1ImportHost host(*this, m_deps.upcoming);
    importing::ImportRun(importing::ImportEnvironment {
                             host, m_deps.prompts, m_pointer, m_pump, m_deps.registry, m_deps.random, m_deps.clock })
        .run();
}

void Form1::PushButton3_Click()
{
    filelist::moveSelectedUp(m_fileList);
}

void Form1::PushButton4_Click()
{
    // ProgressBar1 goes in as the indicator that a folder scan switches to busy while its length
    // is unknown.
    gathering::addAllFilesInFolder(m_fileList, m_deps.prompts, m_pointer, m_pump, ProgressBar1);
}

void Form1::PushButton5_Click()
{
    filelist::moveSelectedDown(m_fileList);
}

void Form1::PushButton6_Click()
{
    // The clearing gets the prompts and the pump as well as the list.
    filelist::clearList(m_fileList, m_deps.prompts, &m_pump);
}

void Form1::PushButton7_Click()
{
    gathering::loadSampleFiles(m_fileList, m_deps.prompts, m_deps.shell, m_deps.programFolder, &m_pump);
}

// The view emits doubleClicked only for the primary button, so only that button removes the
// selected row.
void Form1::ListView1_DblClick()
{
    filelist::removeSelectedRow(m_fileList);
}

void Form1::ListView1_KeyDown(int key, Qt::KeyboardModifiers modifiers, bool *handled)
{
    // Delete acts whatever Shift, Ctrl and Alt say.
    Q_UNUSED(modifiers);
    *handled = filelist::handleKeyDown(m_fileList, key);
}

bool Form1::ListView1_OLEDragOver(const QMimeData *data)
{
    return gathering::acceptsDrop(data);
}

// The view emits filesDropped only after acceptsDrop has passed, so the data reaching here has
// already been checked.
void Form1::ListView1_OLEDragDrop(const QMimeData *data)
{
    gathering::dropFiles(m_fileList, data, m_pump, ProgressBar1);
}

// Paths given as a list, not as drag data, take the same route into the list as a drop, with the
// same pump and progress bar.
void Form1::openDocuments(const QStringList &paths)
{
    gathering::addDroppedPaths(m_fileList, paths, m_pump, ProgressBar1);
}

void Form1::hookPointerEvents()
{
    using MoveHandler = void (Form1::*)(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint);
    // A watcher that returns true swallows the event. Returning false lets the control handle it
    // as well.
    const auto hookMoves = [this](QWidget *control, MoveHandler handler) {
        // Moves arrive without a button held, and belong to the control under the pointer alone,
        // not also to the frame or window beneath it.
        control->setMouseTracking(true);
        control->setAttribute(Qt::WA_NoMousePropagation);
        m_mouseHooks.watch(control, QEvent::MouseMove, [this, handler](QMouseEvent *event) {
            (this->*handler)(event->buttons(), event->modifiers(), event->position().toPoint());
            return false;
        });
    };
    hookMoves(this, &Form1::Form_MouseMove);
    hookMoves(Frame1, &Form1::Frame1_MouseMove);
    hookMoves(Frame2, &Form1::Frame2_MouseMove);
    hookMoves(PushButton1, &Form1::PushButton1_MouseMove);
    hookMoves(PushButton2, &Form1::PushButton2_MouseMove);
    hookMoves(PushButton3, &Form1::PushButton3_MouseMove);
    hookMoves(PushButton4, &Form1::PushButton4_MouseMove);
    hookMoves(PushButton5, &Form1::PushButton5_MouseMove);
    hookMoves(PushButton6, &Form1::PushButton6_MouseMove);
    hookMoves(PushButton7, &Form1::PushButton7_MouseMove);
    hookMoves(Option1, &Form1::Option1_MouseMove);
    hookMoves(Option2, &Form1::Option2_MouseMove);
    hookMoves(Option3, &Form1::Option3_MouseMove);
    hookMoves(Option4, &Form1::Option4_MouseMove);
    hookMoves(Option5, &Form1::Option5_MouseMove);
    hookMoves(Option6, &Form1::Option6_MouseMove);
    hookMoves(Option7, &Form1::Option7_MouseMove);
    // No handlers of their own: they count as the surface they stand on.
    hookMoves(Option8, &Form1::Frame2_MouseMove);
    hookMoves(Text1, &Form1::Frame1_MouseMove);
    hookMoves(ProgressBar1, &Form1::Form_MouseMove);

    // The rows are watched apart from the view itself: press, move and release drive DragReorder.
    QWidget *rows = ListView1->viewport();
    rows->setMouseTracking(true);
    // The watcher runs before the view's own press handling, so dragging starts first. The view
    // then selects the row and emits pressed, which makes it the dragged row.
    m_mouseHooks.watch(rows, QEvent::MouseButtonPress, [this](QMouseEvent *event) {
        ListView1_MouseDown(event->button(), event->modifiers(), event->position().toPoint());
        return false;
    });
    m_mouseHooks.watch(rows, QEvent::MouseMove, [this](QMouseEvent *event) {
        // While dragging, the move is kept from the view.
        ListView1_MouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
        // While dragging, rows change only by exchanges: the list's own drag-selection stays out.
        return m_drag.dragging();
    });
    m_mouseHooks.watch(rows, QEvent::MouseButtonRelease, [this](QMouseEvent *event) {
        ListView1_MouseUp(event->button(), event->modifiers(), event->position().toPoint());
        return false;
    });
    // The list's border and column heading are the list too.
    for (QWidget *part : { static_cast<QWidget *>(ListView1), static_cast<QWidget *>(ListView1->header()) }) {
        part->setMouseTracking(true);
        part->setAttribute(Qt::WA_NoMousePropagation);
        // The global position is mapped into the rows' coordinates, so the drag sees the same kind
        // of point whether the pointer is over the rows, the border or the heading.
        m_mouseHooks.watch(part, QEvent::MouseMove, [this, rows](QMouseEvent *event) {
            const QPoint inRows = rows->mapFromGlobal(event->globalPosition().toPoint());
            ListView1_MouseMove(event->buttons(), event->modifiers(), inRows);
            return false;
        });
    }
    // pressed, not clicked: the click of a press must come before the moves that follow it.
    connect(ListView1, &QAbstractItemView::pressed, this, &Form1::ListView1_ItemClick);
    // Scrolling happens only in the step of an exchange, never by holding the pointer at an edge.
    ListView1->setAutoScroll(false);
}

void Form1::PushButton1_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    // The seven push buttons show the custom pointer that Form_Load loads from HAND-M.CUR.
    PointerFeedback::showOver(m_pointer, platform::WindowPointer::Custom);
}
void Form1::PushButton2_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    PointerFeedback::showOver(m_pointer, platform::WindowPointer::Custom);
}
void Form1::PushButton3_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    PointerFeedback::showOver(m_pointer, platform::WindowPointer::Custom);
}
void Form1::PushButton4_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    PointerFeedback::showOver(m_pointer, platform::WindowPointer::Custom);
}
void Form1::PushButton5_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    PointerFeedback::showOver(m_pointer, platform::WindowPointer::Custom);
}
void Form1::PushButton6_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    PointerFeedback::showOver(m_pointer, platform::WindowPointer::Custom);
}
void Form1::PushButton7_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    PointerFeedback::showOver(m_pointer, platform::WindowPointer::Custom);
}
void Form1::Form_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    // The window, the frames and the options show the default pointer.
    PointerFeedback::showOver(m_pointer, platform::WindowPointer::Default);
}
void Form1::Frame1_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    PointerFeedback::showOver(m_pointer, platform::WindowPointer::Default);
}
void Form1::Frame2_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    PointerFeedback::showOver(m_pointer, platform::WindowPointer::Default);
}
void Form1::Option1_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    PointerFeedback::showOver(m_pointer, platform::WindowPointer::Default);
}
void Form1::Option2_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    PointerFeedback::showOver(m_pointer, platform::WindowPointer::Default);
}
void Form1::Option3_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    PointerFeedback::showOver(m_pointer, platform::WindowPointer::Default);
}
void Form1::Option4_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    PointerFeedback::showOver(m_pointer, platform::WindowPointer::Default);
}
void Form1::Option5_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    PointerFeedback::showOver(m_pointer, platform::WindowPointer::Default);
}
void Form1::Option6_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    PointerFeedback::showOver(m_pointer, platform::WindowPointer::Default);
}
void Form1::Option7_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    PointerFeedback::showOver(m_pointer, platform::WindowPointer::Default);
}

void Form1::ListView1_ItemClick(const QModelIndex &)
{
    // Read anew at every click; without the file the list keeps the pointer it has.
    const QString dragImage = m_deps.programFolder + QStringLiteral("/drag.ico");
    // A file that is present but is not a picture also leaves the pointer unchanged.
    if (FileExists(dragImage)) {
        if (const std::optional<QCursor> cursor = loadCursorFile(dragImage))
            m_pointer.setOwnCursor(ListView1->viewport(), cursor);
    }
    // Rows never leave the list by a drag of their own; dropping files onto it is unaffected.
    ListView1->setDragEnabled(false);
    // This runs after the press watcher has set dragging, so the first move after the press
    // already has a row to trade.
    m_drag.itemClicked();
}

void Form1::ListView1_MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)
{
    // Any button counts, not only the primary one.
    m_drag.buttonPressed();
}

void Form1::ListView1_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint position)
{
    // The pointer becomes the default on every move over the list, and an exchange follows only
    // while a button is down.
    PointerFeedback::showOver(m_pointer, platform::WindowPointer::Default);
    m_drag.pointerMoved(position);
}

void Form1::ListView1_MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)
{
    m_drag.buttonReleased();
    // The plain arrow replaces the drag.ico pointer that the click set on the rows.
    m_pointer.setOwnCursor(ListView1->viewport(), QCursor(Qt::ArrowCursor));
}

void Form1::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    // The close is always accepted, after Form_Unload has run.
    event->accept();
}

void Form1::Form_Unload()
{
    // Every long handler checks this after its next turn of the event loop and stops there.
    m_pump.requestStop();
    // The upcoming documents are cleared only when that dependency was given.
    if (m_deps.upcoming)
        m_deps.upcoming->clear();
    // closing is emitted last, after the stop request is already set.
    emit closing();
}

} // namespace app
