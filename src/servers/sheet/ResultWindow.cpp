#include "servers/sheet/ResultWindow.h"

#include "platform/Prompts.h"
#include "platform/QtPrompts.h"
#include "servers/sheet/CellJump.h"
#include "servers/sheet/ContentLine.h"
#include "servers/sheet/CsvWriter.h"
#include "servers/sheet/SheetTableModel.h"
#include "servers/sheet/SheetView.h"
#include "servers/sheet/Workbook.h"
#include "servers/sheet/XlsxWriter.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QPointer>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace servers::sheet {

namespace {
using platform::Prompts;

// Shows the busy pointer while a save runs, and puts it back on every way out.
class BusyPointer final
{
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

// Sheet tabs that remember their measured sizes. The tab bar lays out every tab again for each
// tab added and measures each tab's text to do so; a workbook of thousands of sheets made that
// quadratic in text measuring. A tab's size depends only on its text, the font and the style, so
// it is kept per tab with the text it was measured for.
class SheetTabBar final : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override
    {
        if (index < 0 || index >= static_cast<int>(m_sizes.size()))
            return QTabBar::tabSizeHint(index);
        Measured &known = m_sizes[static_cast<size_t>(index)];
        const QString text = tabText(index);
        if (!known.size.isValid() || known.text != text) {
            known.text = text;
            known.size = QTabBar::tabSizeHint(index);
        }
        return known.size;
    }

    void tabInserted(int index) override
    {
        m_sizes.insert(m_sizes.begin() + std::clamp(index, 0, static_cast<int>(m_sizes.size())), Measured {});
        QTabBar::tabInserted(index);
    }

    void tabRemoved(int index) override
    {
        if (index >= 0 && index < static_cast<int>(m_sizes.size()))
            m_sizes.erase(m_sizes.begin() + index);
        QTabBar::tabRemoved(index);
    }

    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            for (Measured &known : m_sizes)
                known.size = QSize();
        }
        QTabBar::changeEvent(event);
    }

private:
    struct Measured
    {
        QString text; // the text the size was measured for; the eliding measure asks with another
        QSize size; // invalid until measured
    };
    mutable std::vector<Measured> m_sizes;
};

QString suffixOf(SaveFormat format)
{
    return format == SaveFormat::Csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
}
} // namespace

ResultWindow::ResultWindow(Workbook &workbook, std::shared_ptr<void> keepAlive, std::function<void()> onClose)
    : QMainWindow(nullptr)
    , m_workbook(workbook)
    , m_keepAlive(std::move(keepAlive))
    , m_onClose(std::move(onClose))
    , m_ownPrompts(std::make_unique<platform::QtPrompts>(this))
{
    setObjectName(QStringLiteral("resultWindow"));
    m_prompts = m_ownPrompts.get();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_contentLine = new ContentLine(central);
    m_view = new SheetView(central);
    m_tabs = new SheetTabBar(central);
    m_tabs->setObjectName(QStringLiteral("sheetTabs"));
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);
    m_tabs->setDocumentMode(true);
    layout->addWidget(m_contentLine);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_tabs);
    setCentralWidget(central);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // Choosing a tab makes that sheet the active one, as the user expects of a spreadsheet.
        m_workbook.setActiveIndex(index);
        showSheet(index);
    });

    connect(m_contentLine, &ContentLine::jumpRequested, this, &ResultWindow::jumpTo);
    connect(m_contentLine, &ContentLine::done, m_view, [this] { m_view->setFocus(); });

    buildMenus();
    m_view->setFocus(); // the grid has the keyboard when the window opens
    resize(960, 640);
    refresh();
}

ResultWindow::~ResultWindow()
{
    // The view must not outlive its models' worksheets in any order of destruction.
    QItemSelectionModel *selection = m_view->selectionModel();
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
    file->addSeparator();
    QAction *closeAction = file->addAction(QStringLiteral("&Close"));
    closeAction->setObjectName(QStringLiteral("actionClose"));
    closeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
}

void ResultWindow::setPrompts(platform::Prompts *prompts)
{
    m_prompts = prompts ? prompts : m_ownPrompts.get();
}

void ResultWindow::setSaveDialog(SaveDialog dialog)
{
    m_saveDialog = std::move(dialog);
}

void ResultWindow::scheduleRefresh()
{
    if (m_refreshPending || m_closing)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_refreshPending)
            refresh();
    });
}

void ResultWindow::refresh()
{
    m_refreshPending = false;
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
            const auto kept = std::find_if(m_models.begin(), m_models.end(),
                [sheet](const std::unique_ptr<SheetTableModel> &model) { return model && &model->sheet() == sheet; });
            models.push_back(kept != m_models.end() ? std::move(*kept) : std::make_unique<SheetTableModel>(*sheet));
        }
        // The view lets go of a model that is about to go.
        if (std::none_of(
                models.begin(), models.end(), [this](const auto &model) { return model.get() == m_view->model(); })) {
            QItemSelectionModel *selection = m_view->selectionModel();
            m_view->setModel(nullptr);
            delete selection;
        }
        m_models = std::move(models);
    }
    for (const std::unique_ptr<SheetTableModel> &model : m_models)
        model->update();

    {
        const QSignalBlocker blocker(m_tabs);
        while (m_tabs->count() > m_workbook.sheetCount())
            m_tabs->removeTab(m_tabs->count() - 1);
        for (int i = 0; i < m_workbook.sheetCount(); ++i) {
            const QString &name = m_workbook.sheet(i).name();
            if (i >= m_tabs->count())
                m_tabs->addTab(name);
            else if (m_tabs->tabText(i) != name)
                m_tabs->setTabText(i, name);
        }
        m_tabs->setCurrentIndex(m_workbook.activeIndex());
    }
    showSheet(m_workbook.sheetCount() > 0 ? m_workbook.activeIndex() : -1);
    updateTitle();
}

void ResultWindow::showSheet(int index)
{
    if (index < 0 || index >= static_cast<int>(m_models.size())) {
        m_view->setSheet(nullptr);
        updateContentLine();
        return;
    }
    SheetTableModel *model = m_models[static_cast<size_t>(index)].get();
    if (m_view->model() != model) {
        QItemSelectionModel *old = m_view->selectionModel();
        m_view->setModel(model);
        delete old;
        connect(
            m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, &ResultWindow::rememberCurrentCell);
        connect(
            m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ResultWindow::updateContentLine);
    }
    m_view->setSheet(&model->sheet());
    const Worksheet &sheet = model->sheet();
    const QModelIndex cell = model->index(sheet.selectedRow(), sheet.selectedColumn());
    m_view->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    m_view->scrollTo(cell);
    updateContentLine();
}

void ResultWindow::rememberCurrentCell(const QModelIndex &current)
{
    // The cell the user picks is the sheet's selection, where the next paste goes.
    const int index = m_tabs->currentIndex();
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
    if (selection.size() == 1 && selection.constFirst().contains(current)) {
        const QItemSelectionRange &range = selection.constFirst();
        area = CellArea { range.top(), range.left(), range.bottom(), range.right() };
    }
    m_contentLine->showCell(referenceText(area), model->sheet().cell(current.row(), current.column()));
}

void ResultWindow::jumpTo(const QString &reference)
{
    const CellJump jump = parseCellJump(reference, m_workbook, m_workbook.activeIndex());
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

QString ResultWindow::documentName() const
{
    return m_savedFileName.isEmpty() ? m_workbook.name() : m_savedFileName;
}

void ResultWindow::updateTitle()
{
    setWindowTitle(documentName() + QStringLiteral(" - ") + QString::fromLatin1(platform::kProgramTitle));
}

bool ResultWindow::saveAs()
{
    return askAndSave(SaveFormat::Xlsx, -1);
}

bool ResultWindow::askAndSave(SaveFormat format, int csvSheet)
{
    SaveRequest request;
    request.format = format;
    const QString base = m_savedFileName.isEmpty() ? m_workbook.name() : QFileInfo(m_savedFileName).completeBaseName();
    request.suggestedName = base + suffixOf(format);
    const std::optional<SaveTarget> target = m_saveDialog ? m_saveDialog(request) : askSaveTarget(this, request);
    if (!target || target->path.isEmpty())
        return false;
    return saveTo(*target, csvSheet);
}

bool ResultWindow::saveTo(const SaveTarget &target, int csvSheet)
{
    const QString title = QString::fromLatin1(platform::kProgramTitle);
    const bool csv = target.format == SaveFormat::Csv;
    if (csv && (csvSheet < 0 || csvSheet >= m_workbook.sheetCount()))
        csvSheet = m_workbook.activeIndex();
    if (csv && m_workbook.sheetCount() == 0)
        return false;

    SaveResult result;
    {
        const BusyPointer busy;
        result = csv ? saveCsv(m_workbook.sheet(csvSheet), target.path) : saveXlsx(m_workbook, target.path);
    }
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
    if (!result.warnings.isEmpty())
        m_prompts->messageBox(
            result.warnings.join(QStringLiteral("\r\n")), Prompts::Buttons::Ok, Prompts::Icon::Warning, title);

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
    hide();
    deleteLater();
}

void ResultWindow::closeWithoutSaving()
{
    m_skipQuestion = true;
    close();
}

void ResultWindow::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    if (!m_skipQuestion && m_workbook.isModified()) {
        const QString question = QStringLiteral("Do you want to save the changes you made to %1?").arg(documentName());
        switch (m_prompts->messageBox(question, Prompts::Buttons::YesNoCancel, Prompts::Icon::Warning,
            QString::fromLatin1(platform::kProgramTitle))) {
        case Prompts::Answer::Yes:
            if (!saveAs()) {
                event->ignore();
                return;
            }
            break;
        case Prompts::Answer::No: break;
        default: event->ignore(); return;
        }
    }
    event->accept();
    finishClose();
}

void ResultWindow::finishClose()
{
    m_closing = true;
    QItemSelectionModel *selection = m_view->selectionModel();
    m_view->setModel(nullptr);
    delete selection;
    m_view->setSheet(nullptr);
    m_models.clear();

    // Either step may end the instance that owns this window; stop touching it if it is gone.
    const QPointer<ResultWindow> self(this);
    if (std::function<void()> onClose = std::exchange(m_onClose, nullptr))
        onClose();
    if (!self)
        return;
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
