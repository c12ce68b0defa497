/*
 * The window that shows a Workbook: a content line above the grid, then a find bar that starts
 * hidden, then the sheet tabs, with File, Edit and Sheet menus. It keeps one SheetTableModel per
 * sheet in m_models, in workbook order, and refresh rebuilds the models, tabs and title from the
 * workbook. Edits go through SheetEditor, whose cellsChanged signal updates the matching model.
 * showSheet and selectArea keep the workbook's active index, the current tab and the view's model
 * in step. Closing asks whether to save a modified workbook; finishClose then detaches the view,
 * drops the models, runs onClose, releases keepAlive and schedules deletion.
 */
#include "servers/sheet/ResultWindow.h"

#include "platform/DesktopShell.h"
#include "platform/Prompts.h"
#include "platform/QtPrompts.h"
#include "servers/sheet/CellJump.h"
#include "servers/sheet/ContentLine.h"
#include "servers/sheet/BackgroundSave.h"
#include "servers/sheet/EditActions.h"
#include "servers/sheet/FindBar.h"
#include "servers/sheet/SelectionSummary.h"
#include "servers/sheet/SheetEditor.h"
#include "servers/sheet/SheetNames.h"
#include "servers/sheet/SheetSearch.h"
#include "servers/sheet/SheetTabStrip.h"
#include "servers/sheet/SheetTableModel.h"
#include "servers/sheet/SheetView.h"
#include "servers/sheet/Workbook.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QMenuBar>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace servers::sheet {

namespace {
using platform::Prompts;

// Every format other than Csv gets the .xlsx suffix.
QString suffixOf(SaveFormat format)
{
    return format == SaveFormat::Csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
}
} // namespace

// A top-level window with no parent; it deletes itself through deleteLater, and keepAlive is held
// until it closes.
ResultWindow::ResultWindow(Workbook &workbook, std::shared_ptr<void> keepAlive, std::function<void()> onClose)
    : QMainWindow(nullptr)
    , m_workbook(workbook)
    , m_keepAlive(std::move(keepAlive))
    , m_onClose(std::move(onClose))
    , m_ownPrompts(std::make_unique<platform::QtPrompts>(this))
    , m_ownShell(std::make_unique<platform::DesktopShell>())
{
    // Shell and prompts start as the owned instances; setShell and setPrompts can replace them,
    // and null restores the owned ones.
    m_shell = m_ownShell.get();
    setObjectName(QStringLiteral("resultWindow"));
    m_prompts = m_ownPrompts.get();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_contentLine = new ContentLine(central);
    m_view = new SheetView(central);
    m_tabs = new SheetTabStrip(central);
    m_findBar = new FindBar(central);
    m_findBar->hide();
    layout->addWidget(m_contentLine);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_findBar);
    layout->addWidget(m_tabs);
    // The search belongs to the window; its results come back through the found and notFound
    // signals.
    m_search = new SheetSearch(m_workbook, this);
    connect(m_findBar, &FindBar::findRequested, this, &ResultWindow::find);
    connect(m_findBar, &FindBar::closed, this, [this] {
        // Closing the bar stops any search in progress and gives the keyboard back to the grid.
        m_search->cancel();
        m_view->setFocus();
    });
    connect(m_search, &SheetSearch::found, this, &ResultWindow::showFound);
    connect(m_search, &SheetSearch::notFound, this,
        [this] { m_findBar->setMessage(QStringLiteral("\"%1\" was not found.").arg(m_findBar->options().text)); });
    setCentralWidget(central);
    connect(m_tabs, &SheetTabStrip::renameRequested, this, &ResultWindow::renameSheet);
    connect(m_tabs, &SheetTabStrip::currentChanged, this, [this](int index) {
        // Choosing a tab makes that sheet the active one, as the user expects of a spreadsheet.
        m_workbook.setActiveIndex(index);
        showSheet(index);
    });

    connect(m_contentLine, &ContentLine::jumpRequested, this, &ResultWindow::jumpTo);
    connect(m_contentLine, &ContentLine::textCommitted, this, &ResultWindow::writeContentLine);
    m_editor = new SheetEditor(m_workbook, this);
    connect(m_editor, &SheetEditor::cellsChanged, this, &ResultWindow::showChangedCells);
    // A rename triggers a full refresh, which updates the tab names and the title.
    connect(m_editor, &SheetEditor::sheetRenamed, this, [this] { refresh(); });
    m_editActions = new EditActions(m_workbook, *m_view, *m_editor, *this);
    // Edit messages use the same prompts as the window.
    m_editActions->setPrompts(m_prompts);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("selectionStatus"));
    statusBar()->addPermanentWidget(m_status);
    connect(m_contentLine, &ContentLine::done, m_view, [this] { m_view->setFocus(); });

    // The menus need m_editActions, which is created just above.
    buildMenus();
    m_view->setFocus(); // the grid has the keyboard when the window opens
    resize(960, 640);
    // The first refresh creates the models and shows the active sheet.
    refresh();
}

ResultWindow::~ResultWindow()
{
    // The view must not outlive its models' worksheets in any order of destruction.
    QItemSelectionModel *selection = m_view->selectionModel();
    // setModel leaves the old selection model in place, so it is deleted here by hand.
    m_view->setModel(nullptr);
    delete selection;
}

void ResultWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction *saveAsAction = file->addAction(QStringLiteral("Save &As..."));
    saveAsAction->setObjectName(QStringLiteral("actionSaveAs"));
    saveAsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(saveAsAction, &QAction::triggered, this, [this] { saveAs(); });
    QAction *openAction = file->addAction(QStringLiteral("&Open in Spreadsheet Application"));
    openAction->setObjectName(QStringLiteral("actionOpenInApplication"));
    connect(openAction, &QAction::triggered, this, [this] { openInSpreadsheetApplication(); });
    file->addSeparator();
    QAction *closeAction = file->addAction(QStringLiteral("&Close"));
    closeAction->setObjectName(QStringLiteral("actionClose"));
    closeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    // Close goes through QWidget::close, so closeEvent still asks about unsaved changes.
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    m_editActions->addTo(*edit);
    edit->addSeparator();
    const auto add = [this](QMenu *menu, const QString &text, const char *name, const QKeySequence &key, auto slot) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
    };
    add(edit, QStringLiteral("&Find..."), "actionFind", QKeySequence::Find, [this] { m_findBar->open(); });
    add(edit, QStringLiteral("Find &Next"), "actionFindNext", QKeySequence(Qt::Key_F3), [this] { find(false); });
    add(edit, QStringLiteral("Find Pre&vious"), "actionFindPrevious", QKeySequence(Qt::SHIFT | Qt::Key_F3),
        [this] { find(true); });

    QMenu *sheet = menuBar()->addMenu(QStringLiteral("&Sheet"));
    add(sheet, QStringLiteral("&Rename Sheet..."), "actionRenameSheet", QKeySequence(),
        [this] { m_tabs->editTab(m_tabs->currentIndex()); });
    add(sheet, QStringLiteral("&Next Sheet"), "actionNextSheet", QKeySequence(Qt::CTRL | Qt::Key_PageDown),
        [this] { m_tabs->setCurrentIndex(m_tabs->currentIndex() + 1); });
    add(sheet, QStringLiteral("&Previous Sheet"), "actionPreviousSheet", QKeySequence(Qt::CTRL | Qt::Key_PageUp),
        [this] { m_tabs->setCurrentIndex(m_tabs->currentIndex() - 1); });
    add(sheet, QStringLiteral("&All Sheets..."), "actionAllSheets", QKeySequence(),
        [this] { m_tabs->showSheetList(); });
}

void ResultWindow::setShell(platform::Shell *shell)
{
    m_shell = shell ? shell : m_ownShell.get();
}

void ResultWindow::tell(const QString &text)
{
    m_prompts->messageBox(
        text, Prompts::Buttons::Ok, Prompts::Icon::Warning, QString::fromLatin1(platform::kProgramTitle));
}

void ResultWindow::find(bool backwards)
{
    const SearchOptions options = m_findBar->options();
    // With no search text, the bar opens for typing instead of searching.
    if (options.text.isEmpty()) {
        m_findBar->open();
        return;
    }
    const QModelIndex current = m_view->currentIndex();
    m_findBar->setMessage(QStringLiteral("Searching..."));
    // Without a current cell, the search starts at row 0, column -1.
    m_search->start(options, m_workbook.activeIndex(), current.isValid() ? current.row() : 0,
        current.isValid() ? current.column() : -1, backwards);
}

void ResultWindow::showFound(int sheet, int row, int column)
{
    // Clears the "Searching..." text once a match is shown.
    m_findBar->setMessage(QString());
    selectArea(sheet, CellArea { row, column, row, column });
}

bool ResultWindow::openInSpreadsheetApplication()
{
    // The temporary folder is made on first use and kept until the window closes, so copies stay
    // on disk while another program has them open.
    if (!m_openedCopies)
        m_openedCopies = std::make_unique<QTemporaryDir>();
    if (!m_openedCopies->isValid()) {
        tell(QStringLiteral("The workbook cannot be opened in another program: no temporary folder could be made "
                            "(%1).")
                 .arg(m_openedCopies->errorString()));
        // Dropping the failed folder lets the next attempt try a new one.
        m_openedCopies.reset();
        return false;
    }
    // A new file each time: the program may still hold the one opened before.
    QString base = QFileInfo(documentName()).completeBaseName();
    // A '/' would point into a subfolder, so it becomes '_'; an empty name becomes "Book".
    base.replace(u'/', u'_');
    if (base.isEmpty())
        base = QStringLiteral("Book");
    QString path = m_openedCopies->filePath(base + QStringLiteral(".xlsx"));
    // If "Book.xlsx" exists the name becomes "Book (2).xlsx", then "Book (3).xlsx" and so on.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = m_openedCopies->filePath(QStringLiteral("%1 (%2).xlsx").arg(base).arg(n));
    const QPointer<ResultWindow> self(this);
    const SaveResult result = saveInBackground(this, m_workbook, SaveTarget { path, SaveFormat::Xlsx }, -1);
    // The window may be deleted while the save is waiting, so self is checked before any member is
    // used again.
    if (!self || result.status == SaveStatus::Cancelled)
        return false;
    if (!result) {
        tell(result.detail);
        return false;
    }
    // The shell opens the saved copy with the desktop's program for .xlsx files.
    if (!m_shell->openFile(path)) {
        tell(QStringLiteral("No program is set up on this desktop to open spreadsheet files (.xlsx). Install a "
                            "spreadsheet program, or use File > Save As and open the file yourself."));
        return false;
    }
    return true;
}

void ResultWindow::setPrompts(platform::Prompts *prompts)
{
    m_prompts = prompts ? prompts : m_ownPrompts.get();
    // The edit actions get the same prompts, so every message in the window goes through one
    // object.
    m_editActions->setPrompts(m_prompts);
}

void ResultWindow::setSaveDialog(SaveDialog dialog)
{
    m_saveDialog = std::move(dialog);
}

void ResultWindow::scheduleRefresh()
{
    // At most one refresh is pending at a time, and none is scheduled once closing has begun.
    if (m_refreshPending || m_closing)
        return;
    m_refreshPending = true;
    // An import changes the sheet document after document; each redraw lays out the text of every
    // visible cell again, so the window follows at most about ten times a second.
    constexpr qint64 kRefreshIntervalMs = 100;
    // On the first call, or when 100 ms or more have passed, the delay is 0; 30 ms after the last
    // refresh, the timer waits 70 ms.
    const qint64 since = m_sinceRefresh.isValid() ? m_sinceRefresh.elapsed() : kRefreshIntervalMs;
    QTimer::singleShot(std::max<qint64>(0, kRefreshIntervalMs - since), this, [this] {
        // A direct refresh in the meantime clears the flag, so this timer then does nothing.
        if (m_refreshPending)
            refresh();
    });
}

void ResultWindow::refresh()
{
    m_refreshPending = false;
    m_sinceRefresh.start();
    if (m_closing)
        return;
    // Models are kept for sheets that are still there in the same place, so an import that adds
    // one sheet after another costs one new model each time, not one per sheet.
    bool sameSheets = static_cast<int>(m_models.size()) == m_workbook.sheetCount();
    for (int i = 0; sameSheets && i < m_workbook.sheetCount(); ++i)
        sameSheets = &m_models[static_cast<size_t>(i)]->sheet() == &m_workbook.sheet(i);
    if (!sameSheets) {
        std::vector<std::unique_ptr<SheetTableModel>> models;
        models.reserve(static_cast<size_t>(m_workbook.sheetCount()));
        for (int i = 0; i < m_workbook.sheetCount(); ++i) {
            const Worksheet *sheet = &m_workbook.sheet(i);
            // Models are matched by sheet address wherever the sheet has moved; a moved-from entry
            // is null, so the find must skip it.
            const auto kept = std::find_if(m_models.begin(), m_models.end(),
                [sheet](const std::unique_ptr<SheetTableModel> &model) { return model && &model->sheet() == sheet; });
            models.push_back(
                kept != m_models.end() ? std::move(*kept) : std::unique_ptr<SheetTableModel>(makeModel(*sheet)));
        }
        // The view lets go of a model that is about to go.
        if (std::none_of(
                models.begin(), models.end(), [this](const auto &model) { return model.get() == m_view->model(); })) {
            QItemSelectionModel *selection = m_view->selectionModel();
            m_view->setModel(nullptr);
            delete selection;
        }
        // Models not carried over are destroyed here.
        m_models = std::move(models);
    }
    for (const std::unique_ptr<SheetTableModel> &model : m_models)
        model->update();

    {
        // Blocking signals keeps currentChanged from firing here, which would change the active
        // sheet and show it twice.
        const QSignalBlocker blocker(m_tabs);
        QStringList names;
        names.reserve(m_workbook.sheetCount());
        for (int i = 0; i < m_workbook.sheetCount(); ++i)
            names.append(m_workbook.sheet(i).name());
        m_tabs->setNames(names);
        m_tabs->setCurrentIndex(m_workbook.activeIndex());
    }
    // With no sheets, -1 leaves the view empty.
    showSheet(m_workbook.sheetCount() > 0 ? m_workbook.activeIndex() : -1);
    updateTitle();
}

SheetTableModel *ResultWindow::makeModel(const Worksheet &sheet)
{
    auto *model = new SheetTableModel(sheet);
    // The sheet's index is looked up at write time by its address, because sheets can move after
    // the model is made; each typed entry is one undo step named Typing.
    model->setCellWriter([this, sheet = &sheet](int row, int column, const QString &text) {
        m_editor->writeCells(m_workbook.indexOfSheet(sheet), row, column, { { text } }, QStringLiteral("Typing"));
    });
    return model;
}

void ResultWindow::showChangedCells(int sheet, const CellArea &area, bool byUndo)
{
    // A sheet index outside the models is ignored.
    if (sheet < 0 || sheet >= static_cast<int>(m_models.size()))
        return;
    m_models[static_cast<size_t>(sheet)]->update();
    // Undo and Redo show what they changed, on whichever sheet it is.
    if (byUndo)
        selectArea(sheet, area);
    updateContentLine();
    scheduleStatus();
}

void ResultWindow::writeContentLine(const QString &text)
{
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid())
        m_view->model()->setData(current, text);
}

void ResultWindow::scheduleStatus()
{
    // A drag over many cells changes the selection often; it is summed up once the mouse rests.
    if (std::exchange(m_statusPending, true))
        return;
    QTimer::singleShot(0, this, [this] {
        if (m_statusPending)
            updateStatus();
    });
}

void ResultWindow::updateStatus()
{
    m_statusPending = false;
    // The status is blank when closing or when there are no sheets.
    if (m_closing || m_workbook.sheetCount() == 0) {
        m_status->clear();
        return;
    }
    m_status->setText(summarize(m_workbook.activeSheet(), m_editActions->selectedAreas()).text());
}

void ResultWindow::showSheet(int index)
{
    // Any index outside the models, -1 included, shows no sheet.
    if (index < 0 || index >= static_cast<int>(m_models.size())) {
        m_view->setSheet(nullptr);
        updateContentLine();
        return;
    }
    SheetTableModel *model = m_models[static_cast<size_t>(index)].get();
    // When the model changes, the old selection model is deleted, together with its connections,
    // and the new one is connected.
    if (m_view->model() != model) {
        QItemSelectionModel *old = m_view->selectionModel();
        m_view->setModel(model);
        delete old;
        connect(
            m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, &ResultWindow::rememberCurrentCell);
        connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            updateContentLine();
            scheduleStatus();
        });
    }
    m_view->setSheet(&model->sheet());
    const Worksheet &sheet = model->sheet();
    // The current cell comes from the sheet's stored selection, so each tab reopens on the cell
    // last picked there.
    const QModelIndex cell = model->index(sheet.selectedRow(), sheet.selectedColumn());
    m_view->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    m_view->scrollTo(cell);
    updateContentLine();
    scheduleStatus();
}

void ResultWindow::rememberCurrentCell(const QModelIndex &current)
{
    // The cell the user picks is the sheet's selection, where the next paste goes.
    const int index = m_tabs->currentIndex();
    // The tab's index is used rather than the workbook's active index; invalid cells and indexes
    // are ignored.
    if (!current.isValid() || index < 0 || index >= m_workbook.sheetCount())
        return;
    m_workbook.sheet(index).select(current.row(), current.column());
    updateContentLine();
}

void ResultWindow::updateContentLine()
{
    const QModelIndex current = m_view->currentIndex();
    const auto *model = qobject_cast<const SheetTableModel *>(m_view->model());
    if (!current.isValid() || !model) {
        m_contentLine->showCell(QString(), QString());
        return;
    }
    CellArea area { current.row(), current.column(), current.row(), current.column() };
    // One selected rectangle is named whole, as spreadsheets do.
    const QItemSelection selection = m_view->selectionModel()->selection();
    // A single rectangle that holds the current cell is named whole, e.g. "A1:C4"; otherwise only
    // the current cell is named.
    if (selection.size() == 1 && selection.constFirst().contains(current)) {
        const QItemSelectionRange &range = selection.constFirst();
        area = CellArea { range.top(), range.left(), range.bottom(), range.right() };
    }
    m_contentLine->showCell(referenceText(area), model->sheet().cell(current.row(), current.column()));
}

void ResultWindow::jumpTo(const QString &reference)
{
    const CellJump jump = parseCellJump(reference, m_workbook, m_workbook.activeIndex());
    // A negative sheet means the reference could not be read, and problem says why.
    if (jump.sheet < 0) {
        m_prompts->messageBox(
            jump.problem, Prompts::Buttons::Ok, Prompts::Icon::Warning, QString::fromLatin1(platform::kProgramTitle));
        return;
    }
    selectArea(jump.sheet, jump.area);
}

void ResultWindow::selectArea(int index, const CellArea &area)
{
    if (index < 0 || index >= m_workbook.sheetCount())
        return;
    // The sheet's selection makes the grid large enough to hold the cell, however far out it lies.
    m_workbook.setActiveIndex(index);
    // The sheet's selection is set and the model updated before showSheet, which makes the area's
    // top-left cell current; the whole area is then selected.
    m_workbook.sheet(index).select(area.top, area.left);
    m_models[static_cast<size_t>(index)]->update();
    m_tabs->setCurrentIndex(index);
    showSheet(index);
    QAbstractItemModel *model = m_view->model();
    const QItemSelection selection(model->index(area.top, area.left), model->index(area.bottom, area.right));
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_view->scrollTo(model->index(area.top, area.left));
    updateContentLine();
}

bool ResultWindow::renameSheet(int index, const QString &name)
{
    if (index < 0 || index >= m_workbook.sheetCount())
        return false;
    // An unchanged name closes the editor and succeeds without an undo step.
    if (name == m_workbook.sheet(index).name()) {
        m_tabs->closeEditor();
        return true;
    }
    // The same rules as for a name given through the server, with the reason when one is refused.
    if (const QString problem = sheetNameProblem(name, m_workbook, index); !problem.isEmpty()) {
        m_prompts->messageBox(
            problem, Prompts::Buttons::Ok, Prompts::Icon::Warning, QString::fromLatin1(platform::kProgramTitle));
        // On refusal the tab editor is left open.
        return false;
    }
    m_tabs->closeEditor();
    // The rename goes through the editor as an undo step; its sheetRenamed signal refreshes the
    // window.
    m_editor->renameSheet(index, name);
    return true;
}

QString ResultWindow::documentName() const
{
    // After a save the file name is shown; before that, the workbook's name.
    return m_savedFileName.isEmpty() ? m_workbook.name() : m_savedFileName;
}

void ResultWindow::updateTitle()
{
    setWindowTitle(documentName() + QStringLiteral(" - ") + QString::fromLatin1(platform::kProgramTitle));
}

bool ResultWindow::saveAs()
{
    // Save As always writes every sheet as .xlsx; -1 names no CSV sheet.
    return askAndSave(SaveFormat::Xlsx, -1);
}

bool ResultWindow::askAndSave(SaveFormat format, int csvSheet)
{
    SaveRequest request;
    request.format = format;
    // The suggestion keeps the last saved base name, e.g. after "Report.xlsx" a CSV save suggests
    // "Report.csv".
    const QString base = m_savedFileName.isEmpty() ? m_workbook.name() : QFileInfo(m_savedFileName).completeBaseName();
    request.suggestedName = base + suffixOf(format);
    // An injected dialog, when set, replaces the standard one.
    const std::optional<SaveTarget> target = m_saveDialog ? m_saveDialog(request) : askSaveTarget(this, request);
    // A cancelled dialog or an empty path saves nothing and returns false.
    if (!target || target->path.isEmpty())
        return false;
    return saveTo(*target, csvSheet);
}

bool ResultWindow::saveTo(const SaveTarget &target, int csvSheet)
{
    const QString title = QString::fromLatin1(platform::kProgramTitle);
    const bool csv = target.format == SaveFormat::Csv;
    // A CSV sheet index outside the workbook falls back to the active sheet.
    if (csv && (csvSheet < 0 || csvSheet >= m_workbook.sheetCount()))
        csvSheet = m_workbook.activeIndex();
    if (csv && m_workbook.sheetCount() == 0)
        return false;

    // Saved on a worker thread: the window stays responsive and the user can cancel.
    const QPointer<ResultWindow> self(this);
    const SaveResult result = saveInBackground(this, m_workbook, target, csvSheet);
    if (!self || result.status == SaveStatus::Cancelled)
        return false;
    // When the workbook exceeds a limit, the user is offered a CSV of the sheet named in
    // result.sheetIndex, which leads through the file dialog again.
    if (result.status == SaveStatus::LimitExceeded) {
        const QString sheetName = m_workbook.sheet(result.sheetIndex).name();
        const QString question = result.detail
            + QStringLiteral("\r\n\r\nDo you want to save sheet \"%1\" as a CSV file instead? A CSV file holds one "
                             "sheet and no pictures.")
                  .arg(sheetName);
        if (m_prompts->messageBox(question, Prompts::Buttons::YesNo, Prompts::Icon::Warning, title)
            != Prompts::Answer::Yes)
            return false;
        return askAndSave(SaveFormat::Csv, result.sheetIndex);
    }
    if (!result) {
        m_prompts->messageBox(result.detail, Prompts::Buttons::Ok, Prompts::Icon::Warning, title);
        return false;
    }
    // Warnings are shown, but the save still counts as done.
    if (!result.warnings.isEmpty())
        m_prompts->messageBox(
            result.warnings.join(QStringLiteral("\r\n")), Prompts::Buttons::Ok, Prompts::Icon::Warning, title);

    // The file name is kept for the title and for the next suggested name, for CSV saves too.
    m_savedFileName = QFileInfo(target.path).fileName();
    // A CSV file keeps one sheet and no pictures: anything else stays unsaved, so the close
    // question still protects it.
    const bool everythingKept = !csv || (m_workbook.sheetCount() == 1 && result.warnings.isEmpty());
    if (everythingKept)
        m_workbook.setModified(false);
    updateTitle();
    return true;
}

void ResultWindow::discard()
{
    // Unlike close, this skips closeEvent: no save question, no finishClose and no onClose call.
    hide();
    deleteLater();
}

void ResultWindow::closeWithoutSaving()
{
    // The flag makes closeEvent skip the save question.
    m_skipQuestion = true;
    close();
}

void ResultWindow::closeEvent(QCloseEvent *event)
{
    // A close after finishClose has run is simply accepted.
    if (m_closing) {
        event->accept();
        return;
    }
    if (!m_skipQuestion && m_workbook.isModified()) {
        const QString question = QStringLiteral("Do you want to save the changes you made to %1?").arg(documentName());
        switch (m_prompts->messageBox(question, Prompts::Buttons::YesNoCancel, Prompts::Icon::Warning,
            QString::fromLatin1(platform::kProgramTitle))) {
        case Prompts::Answer::Yes:
            // A cancelled or failed save keeps the window open.
            if (!saveAs()) {
                event->ignore();
                return;
            }
            break;
        case Prompts::Answer::No: break;
        // Cancel, or any other answer, keeps the window open.
        default: event->ignore(); return;
        }
    }
    event->accept();
    finishClose();
}

void ResultWindow::finishClose()
{
    // The flag is set first, so pending refreshes and status updates do nothing from now on.
    m_closing = true;
    QItemSelectionModel *selection = m_view->selectionModel();
    m_view->setModel(nullptr);
    delete selection;
    m_view->setSheet(nullptr);
    m_models.clear();
    m_search->cancel();
    m_openedCopies.reset(); // the copies opened in another program go with the window

    // Either step may end the instance that owns this window; stop touching it if it is gone.
    const QPointer<ResultWindow> self(this);
    // exchange ensures onClose runs at most once.
    if (std::function<void()> onClose = std::exchange(m_onClose, nullptr))
        onClose();
    if (!self)
        return;
    // Releasing keepAlive may destroy the owner and this window with it, so self is checked again.
    m_keepAlive.reset();
    if (!self)
        return;
    deleteLater();
}

WorkbookWindowFactory resultWindows()
{
    return [](Workbook &workbook, std::shared_ptr<void> keepAlive, std::function<void()> onClose) -> WorkbookWindow * {
        // Windows need the widgets application.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return nullptr;
        return new ResultWindow(workbook, std::move(keepAlive), std::move(onClose));
    };
}

} // namespace servers::sheet
