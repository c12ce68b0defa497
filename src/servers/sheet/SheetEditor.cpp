/*
 * Turns each edit of a workbook's cells or sheet names into a QUndoCommand pushed on the editor's
 * QUndoStack. QUndoStack::push calls redo at once, so the command both applies the change and
 * keeps what it needs to reverse it. The commands write through the Worksheet and report back
 * through announceCells and announceRename. Those mark the workbook modified and emit the signals
 * with the sheet's current index. The commands hold references to the editor and the sheet, so the
 * stack is cleared before the editor is destroyed.
 */
#include "servers/sheet/SheetEditor.h"

#include "servers/sheet/SheetClipboard.h"
#include "servers/sheet/Workbook.h"

#include <QUndoStack>

#include <algorithm>

namespace servers::sheet {

// Cells written over a rectangle (rows may be ragged), with what stood there before.
class SheetEditor::CellsCommand final : public QUndoCommand
{
public:
    CellsCommand(SheetEditor &editor, Worksheet &sheet, int row, int column, platform::CellGrid after,
        const QString &what, QUndoCommand *parent = nullptr)
        : QUndoCommand(what, parent)
        , m_editor(editor)
        , m_sheet(sheet)
        , m_row(row)
        , m_column(column)
        , m_after(std::move(after))
    {
        // The old values are read here, before push runs redo, and take the same ragged shape as
        // `after`.
        m_before.reserve(m_after.size());
        int width = 0;
        for (qsizetype r = 0; r < m_after.size(); ++r) {
            const QStringList &cells = m_after.at(r);
            QStringList before;
            before.reserve(cells.size());
            for (qsizetype c = 0; c < cells.size(); ++c)
                before.append(sheet.cell(row + static_cast<int>(r), column + static_cast<int>(c)));
            width = std::max(width, static_cast<int>(cells.size()));
            m_before.append(std::move(before));
        }
        // m_area is the bounding rectangle. Rows of lengths 2, 4 and 1 at (5, 1) give rows 5 to 7
        // and columns 1 to 4.
        m_area = CellArea { row, column, row + std::max(0, static_cast<int>(m_after.size()) - 1),
            column + std::max(0, width - 1) };
    }

    void undo() override
    {
        write(m_before);
        m_editor.announceCells(&m_sheet, m_area, true);
    }

    void redo() override
    {
        write(m_after);
        // The first redo is the push itself and is reported with byUndo false. std::exchange
        // clears m_first, so every later redo, which is a Redo, reports true.
        m_editor.announceCells(&m_sheet, m_area, !std::exchange(m_first, false));
    }

private:
    // Only the cells the grid holds are written, so the short rows of a ragged grid leave the rest
    // of the rectangle untouched.
    void write(const platform::CellGrid &grid)
    {
        for (qsizetype r = 0; r < grid.size(); ++r) {
            const QStringList &cells = grid.at(r);
            for (qsizetype c = 0; c < cells.size(); ++c)
                m_sheet.setCell(m_row + static_cast<int>(r), m_column + static_cast<int>(c), cells.at(c));
        }
    }

    SheetEditor &m_editor;
    Worksheet &m_sheet;
    int m_row;
    int m_column;
    platform::CellGrid m_after;
    platform::CellGrid m_before;
    CellArea m_area;
    bool m_first = true;
};

class SheetEditor::RenameCommand final : public QUndoCommand
{
public:
    RenameCommand(SheetEditor &editor, Worksheet &sheet, QString name)
        : QUndoCommand(QStringLiteral("Rename Sheet"))
        , m_editor(editor)
        , m_sheet(sheet)
        , m_before(sheet.name())
        , m_after(std::move(name))
    { }

    void undo() override
    {
        m_sheet.setName(m_before);
        m_editor.announceRename(&m_sheet);
    }

    void redo() override
    {
        m_sheet.setName(m_after);
        m_editor.announceRename(&m_sheet);
    }

private:
    SheetEditor &m_editor;
    Worksheet &m_sheet;
    QString m_before;
    QString m_after;
};

SheetEditor::SheetEditor(Workbook &workbook, QObject *parent)
    : QObject(parent)
    , m_workbook(workbook)
    , m_undo(new QUndoStack(this))
{ }

SheetEditor::~SheetEditor()
{
    // The commands refer to this editor: they go first.
    m_undo->clear();
}

void SheetEditor::writeCells(int sheet, int row, int column, const platform::CellGrid &grid, const QString &what)
{
    // An invalid index, a negative origin or an empty grid pushes nothing, so no empty undo step
    // appears.
    if (sheet < 0 || sheet >= m_workbook.sheetCount() || grid.isEmpty() || row < 0 || column < 0)
        return;
    m_undo->push(new CellsCommand(*this, m_workbook.sheet(sheet), row, column, grid, what));
}

void SheetEditor::clearCells(int sheet, const QList<CellArea> &areas, const QString &what)
{
    if (sheet < 0 || sheet >= m_workbook.sheetCount())
        return;
    Worksheet &target = m_workbook.sheet(sheet);
    // Each CellsCommand becomes a child of this parent. QUndoCommand's default undo and redo run
    // the children, so one Undo restores every area.
    auto command = std::make_unique<QUndoCommand>(what);
    for (const CellArea &area : areas) {
        // Only cells that can hold something are written: whole columns of a huge sheet stay cheap.
        const int bottom = std::min(area.bottom, target.rowCount() - 1);
        const int right = std::min(area.right, target.columnCount() - 1);
        if (bottom < area.top || right < area.left)
            continue;
        const platform::CellGrid empty(bottom - area.top + 1, QStringList(right - area.left + 1, QString()));
        new CellsCommand(*this, target, area.top, area.left, empty, what, command.get());
    }
    // When every area falls outside the sheet, the empty parent is discarded by its unique_ptr.
    if (command->childCount() > 0)
        m_undo->push(command.release());
}

void SheetEditor::renameSheet(int sheet, const QString &name)
{
    // Renaming a sheet to its current name is not made a step.
    if (sheet < 0 || sheet >= m_workbook.sheetCount() || m_workbook.sheet(sheet).name() == name)
        return;
    m_undo->push(new RenameCommand(*this, m_workbook.sheet(sheet), name));
}

void SheetEditor::announceCells(const Worksheet *sheet, const CellArea &area, bool byUndo)
{
    m_workbook.setModified(true);
    emit cellsChanged(m_workbook.indexOfSheet(sheet), area, byUndo);
}

void SheetEditor::announceRename(const Worksheet *sheet)
{
    m_workbook.setModified(true);
    emit sheetRenamed(m_workbook.indexOfSheet(sheet));
}

platform::CellGrid SheetEditor::cellsIn(const Worksheet &sheet, const CellArea &area)
{
    // Unlike clearCells, this clip never goes below the area's top-left cell. On an empty sheet
    // the result is one row with one empty cell.
    const int bottom = std::max(area.top, std::min(area.bottom, sheet.rowCount() - 1));
    const int right = std::max(area.left, std::min(area.right, sheet.columnCount() - 1));
    platform::CellGrid grid;
    grid.reserve(bottom - area.top + 1);
    for (int r = area.top; r <= bottom; ++r) {
        const QStringList cells = sheet.row(r);
        QStringList row = cells.mid(area.left, right - area.left + 1);
        // Rows shorter than the area are padded with empty strings, so every row has exactly right
        // - left + 1 cells.
        row.resize(right - area.left + 1);
        grid.append(std::move(row));
    }
    return grid;
}

std::optional<platform::CellGrid> SheetEditor::cellsToPaste(const QMimeData *data)
{
    // Uses the same order of formats as cellsFromMimeData, which leaves out the pictures of
    // content and images.
    return cellsFromMimeData(data);
}

} // namespace servers::sheet
