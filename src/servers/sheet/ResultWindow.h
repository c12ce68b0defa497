#pragma once

#include "servers/sheet/SaveDialog.h"
#include "servers/sheet/WorkbookWindow.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <vector>

class QLabel;

class QTemporaryDir;

namespace platform {
class Prompts;
class QtPrompts;
class Shell;
} // namespace platform

namespace servers::sheet {

class ContentLine;
class EditActions;
class FindBar;
class SheetSearch;
class SheetEditor;
class SheetTabStrip;
class SheetTableModel;
class SheetView;
class Workbook;
class Worksheet;
struct CellArea;

// The spreadsheet server's visible window over one workbook: the content line, the grid with its
// pictures, sheet tabs, a status bar, the find bar, and the File, Edit and Sheet menus. It belongs to the server, not
// to the main window, and outlives it.
class ResultWindow final : public QMainWindow, public WorkbookWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResultWindow)

public:
    // `keepAlive` is held while the window is open, so the instance that owns the workbook keeps
    // running; when the user closes the window (after the save question), `onClose` runs (the
    // instance's Quit) and the window deletes itself.
    ResultWindow(Workbook &workbook, std::shared_ptr<void> keepAlive, std::function<void()> onClose);
    ~ResultWindow() override;

    // The workbook changed (sheets added or renamed, cells pasted, selection moved): show it anew.
    void refresh();
    // As refresh, once, when the event loop next runs: many changes in a row cost one refresh.
    void scheduleRefresh() override;

    void showWindow() override { show(); }
    void hideWindow() override { hide(); }
    void discard() override;
    QObject *asObject() override { return this; }

    // Boxes go through `prompts` (not owned; nullptr: the program's own boxes).
    void setPrompts(platform::Prompts *prompts);
    // The desktop's handlers for opening files (not owned; nullptr: the desktop's own).
    void setShell(platform::Shell *shell);
    // The save dialog (empty: the program's own file dialog).
    void setSaveDialog(SaveDialog dialog);

    // File > Save As: asks where and saves; true when the workbook was saved.
    bool saveAs();
    // Renames the sheet at the 0-based index, if the name is allowed; otherwise says why. True when renamed.
    bool renameSheet(int index, const QString &name);
    // File > Open in Spreadsheet Application: saves a copy as .xlsx in a temporary folder that is kept
    // until the window closes, and opens it with the desktop's program for such files. True when opened.
    bool openInSpreadsheetApplication();
    // Looks for the find bar's text from the current cell on (F3) or back (Shift+F3).
    void find(bool backwards);
    // Closes without the save question (the server quits with alerts switched off).
    void closeWithoutSaving();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void showSheet(int index);
    void rememberCurrentCell(const QModelIndex &current);
    void updateContentLine();
    void showFound(int sheet, int row, int column);
    void tell(const QString &text);
    void scheduleStatus();
    void updateStatus();
    void writeContentLine(const QString &text);
    void showChangedCells(int sheet, const CellArea &area, bool byUndo);
    SheetTableModel *makeModel(const Worksheet &sheet);
    void jumpTo(const QString &reference);
    // Shows the sheet at `index` with `area` selected and its top-left cell current.
    void selectArea(int index, const CellArea &area);
    bool saveTo(const SaveTarget &target, int csvSheet);
    bool askAndSave(SaveFormat format, int csvSheet);
    void updateTitle();
    QString documentName() const;
    void finishClose();

    Workbook &m_workbook;
    std::shared_ptr<void> m_keepAlive;
    std::function<void()> m_onClose;
    SheetTabStrip *m_tabs = nullptr;
    ContentLine *m_contentLine = nullptr;
    QLabel *m_status = nullptr;
    SheetEditor *m_editor = nullptr;
    EditActions *m_editActions = nullptr;
    bool m_statusPending = false;
    SheetView *m_view = nullptr;
    std::vector<std::unique_ptr<SheetTableModel>> m_models;
    FindBar *m_findBar = nullptr;
    SheetSearch *m_search = nullptr;
    std::unique_ptr<platform::QtPrompts> m_ownPrompts;
    platform::Prompts *m_prompts = nullptr;
    std::unique_ptr<platform::Shell> m_ownShell;
    platform::Shell *m_shell = nullptr;
    std::unique_ptr<QTemporaryDir> m_openedCopies; // the copies opened in another program
    SaveDialog m_saveDialog;
    QString m_savedFileName; // empty until the first save
    bool m_refreshPending = false;
    QElapsedTimer m_sinceRefresh; // started at each refresh
    bool m_closing = false; // the close was decided; later close events pass through
    bool m_skipQuestion = false;
};

// The program's window factory for the spreadsheet server: a result window per workbook, made only
// when the program runs a widgets application (none otherwise).
WorkbookWindowFactory resultWindows();

} // namespace servers::sheet
