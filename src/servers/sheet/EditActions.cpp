/*
 * Turns the Edit menu into clipboard and delete operations on the sheet shown in the view. Menu
 * actions call copy, cut, paste and clear. These read the grid selection from the view's selection
 * model as CellAreas and hand changes to SheetEditor, each with the name of its undo step. Cut
 * runs the single-area check and then copy, which repeats it, before clearing. Messages reach the
 * user only after setPrompts has supplied a Prompts object.
 */
#include "servers/sheet/EditActions.h"

#include "platform/Prompts.h"
#include "servers/sheet/SheetClipboard.h"
#include "servers/sheet/SheetEditor.h"
#include "servers/sheet/SheetView.h"
#include "servers/sheet/Workbook.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QUndoStack>

namespace servers::sheet {

// The window is the QObject parent, so this object is deleted with it; the workbook, view and
// editor references must stay valid that long.
EditActions::EditActions(Workbook &workbook, SheetView &view, SheetEditor &editor, QWidget &window)
    : QObject(&window)
    , m_workbook(workbook)
    , m_view(view)
    , m_editor(editor)
{ }

void EditActions::addTo(QMenu &menu)
{
    // Actions made by the QUndoStack enable themselves only when there is something to undo or
    // redo, and put the command's text after the given prefix.
    QAction *undo = m_editor.undoStack()->createUndoAction(&menu, QStringLiteral("&Undo"));
    undo->setObjectName(QStringLiteral("actionUndo"));
    undo->setShortcut(QKeySequence::Undo);
    menu.addAction(undo);
    QAction *redo = m_editor.undoStack()->createRedoAction(&menu, QStringLiteral("&Redo"));
    redo->setObjectName(QStringLiteral("actionRedo"));
    // Redo takes both common bindings, Ctrl+Y and Ctrl+Shift+Z, rather than the platform's single
    // standard key.
    redo->setShortcuts({ QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) });
    menu.addAction(redo);
    menu.addSeparator();
    // Each action is owned by the menu; connecting with this as context drops the connection if
    // this object goes first.
    const auto add = [&](const QString &text, const char *name, const QKeySequence &key, auto slot) {
        QAction *action = menu.addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(QStringLiteral("Cu&t"), "actionCut", QKeySequence::Cut, [this] { cut(); });
    add(QStringLiteral("&Copy"), "actionCopy", QKeySequence::Copy, [this] { copy(); });
    add(QStringLiteral("&Paste"), "actionPaste", QKeySequence::Paste, [this] { paste(); });
    // Delete clears every selected rectangle, not only a single one as Cut and Copy require.
    add(QStringLiteral("&Delete"), "actionDelete", QKeySequence(Qt::Key_Delete), [this] { clear(); });
    menu.addSeparator();
    add(QStringLiteral("Select &All"), "actionSelectAll", QKeySequence::SelectAll, [this] { m_view.selectAll(); });
}

QList<CellArea> EditActions::selectedAreas() const
{
    QList<CellArea> areas;
    // A view with no model has no selection model, which gives an empty list.
    if (!m_view.selectionModel())
        return areas;
    // Each selection range becomes one area as it stands; overlapping ranges are not merged.
    for (const QItemSelectionRange &range : m_view.selectionModel()->selection())
        areas.append(CellArea { range.top(), range.left(), range.bottom(), range.right() });
    const QModelIndex current = m_view.currentIndex();
    // The current cell stands in only when nothing is selected, e.g. current cell row 3, column 2
    // gives the area {3, 2, 3, 2}.
    if (areas.isEmpty() && current.isValid())
        areas.append(CellArea { current.row(), current.column(), current.row(), current.column() });
    return areas;
}

void EditActions::tell(const QString &text)
{
    // Without prompts the message is dropped and the caller still returns false.
    if (m_prompts) {
        m_prompts->messageBox(text, platform::Prompts::Buttons::Ok, platform::Prompts::Icon::Warning,
            QString::fromLatin1(platform::kProgramTitle));
    }
}

bool EditActions::singleArea(CellArea &area, const QString &what)
{
    const QList<CellArea> areas = selectedAreas();
    // Zero areas fails here too, with the same message.
    if (areas.size() != 1) {
        tell(QStringLiteral("%1 works on one rectangular selection; select a single block of cells.").arg(what));
        return false;
    }
    area = areas.constFirst();
    // With no sheets this fails silently, after `area` has already been written.
    return m_workbook.sheetCount() > 0;
}

bool EditActions::copy()
{
    CellArea area;
    if (!singleArea(area, QStringLiteral("Copy")))
        return false;
    const platform::CellGrid cells = SheetEditor::cellsIn(m_workbook.activeSheet(), area);
    // release() hands ownership of the mime data to the clipboard.
    QGuiApplication::clipboard()->setMimeData(cellsMimeData(cells).release());
    return true;
}

bool EditActions::cut()
{
    CellArea area;
    // The copy happens before the clear, so a failed copy leaves the cells untouched and one Cut
    // undo step restores them.
    if (!singleArea(area, QStringLiteral("Cut")) || !copy())
        return false;
    m_editor.clearCells(m_workbook.activeIndex(), { area }, QStringLiteral("Cut"));
    return true;
}

bool EditActions::paste()
{
    const QModelIndex current = m_view.currentIndex();
    // No current cell means no target, and no message is shown.
    if (!current.isValid() || m_workbook.sheetCount() == 0)
        return false;
    const std::optional<platform::CellGrid> cells = SheetEditor::cellsToPaste(QGuiApplication::clipboard()->mimeData());
    if (!cells || cells->isEmpty()) {
        tell(QStringLiteral("Nothing to paste: the clipboard holds no cells or text."));
        return false;
    }
    const int row = current.row();
    const int column = current.column();
    // Rows may differ in length; the widest decides the block's width, never less than 1.
    int width = 1;
    for (const QStringList &cellsOfRow : *cells)
        width = std::max(width, static_cast<int>(cellsOfRow.size()));
    // row plus the row count is the first row past the block, e.g. pasting 5 rows at row 10 needs
    // 15 <= kMaxRows.
    if (row + cells->size() > kMaxRows || column + width > kMaxColumns) {
        tell(QStringLiteral("The pasted cells (%1 rows, %2 columns) do not fit on the sheet from %3.")
                 .arg(cells->size())
                 .arg(width)
                 .arg(cellName(row, column)));
        return false;
    }
    m_editor.writeCells(m_workbook.activeIndex(), row, column, *cells, QStringLiteral("Paste"));
    // The pasted block is selected, with its top-left cell current, as spreadsheets leave it.
    QAbstractItemModel *model = m_view.model();
    // The selection is clamped to the model's current size so the indexes stay valid.
    const int bottom = std::min(row + static_cast<int>(cells->size()) - 1, model->rowCount() - 1);
    const int right = std::min(column + width - 1, model->columnCount() - 1);
    // NoUpdate moves the current cell without touching the selection; the select call then sets
    // the whole block.
    m_view.selectionModel()->setCurrentIndex(model->index(row, column), QItemSelectionModel::NoUpdate);
    m_view.selectionModel()->select(
        QItemSelection(model->index(row, column), model->index(bottom, right)), QItemSelectionModel::ClearAndSelect);
    return true;
}

void EditActions::clear()
{
    // All selected areas are cleared as one undo step named Delete.
    if (m_workbook.sheetCount() > 0)
        m_editor.clearCells(m_workbook.activeIndex(), selectedAreas(), QStringLiteral("Delete"));
}

} // namespace servers::sheet
