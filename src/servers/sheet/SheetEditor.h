#pragma once

#include "platform/Content.h"
#include "servers/sheet/CellReference.h"

#include <QList>
#include <QObject>

class QMimeData;
class QUndoStack;

namespace servers::sheet {

class Workbook;
class Worksheet;

// Every change the user makes in the result window, each one step that Undo takes back and Redo
// does again: typed cells, cleared, cut and pasted areas, renamed sheets. A change marks the
// workbook as modified, so that closing asks whether to save it.
class SheetEditor final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SheetEditor)

public:
    explicit SheetEditor(Workbook &workbook, QObject *parent = nullptr);
    ~SheetEditor() override;

    QUndoStack *undoStack() const { return m_undo; }

    // Writes `grid` with its top-left at (row, column) of the sheet at the 0-based index.
    void writeCells(int sheet, int row, int column, const platform::CellGrid &grid, const QString &what);
    // Empties the cells of the areas (clipped to the cells the sheet holds).
    void clearCells(int sheet, const QList<CellArea> &areas, const QString &what);
    // Gives the sheet a new name; the caller has checked it against the naming rules.
    void renameSheet(int sheet, const QString &name);

    // The cells of the area as a rectangle of text, clipped to the cells the sheet holds.
    static platform::CellGrid cellsIn(const Worksheet &sheet, const CellArea &area);
    // The cells that pasting `data` gives, or nothing when it holds no cells or text.
    static std::optional<platform::CellGrid> cellsToPaste(const QMimeData *data);

signals:
    // Cells of a sheet changed. `byUndo`: through Undo or Redo, so the area is worth showing.
    void cellsChanged(int sheet, const servers::sheet::CellArea &area, bool byUndo);
    // A sheet's name changed.
    void sheetRenamed(int sheet);

private:
    class CellsCommand;
    class RenameCommand;

    void announceCells(const Worksheet *sheet, const CellArea &area, bool byUndo);
    void announceRename(const Worksheet *sheet);

    Workbook &m_workbook;
    QUndoStack *m_undo = nullptr;
};

} // namespace servers::sheet
