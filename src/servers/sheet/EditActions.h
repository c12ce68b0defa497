#pragma once

#include "servers/sheet/CellReference.h"

#include <QList>
#include <QObject>

class QMenu;
class QWidget;

namespace platform {
class Prompts;
}

namespace servers::sheet {

class SheetEditor;
class SheetView;
class Workbook;

// The Edit menu of the result window over the grid: Undo, Redo, Cut, Copy, Paste, Delete and
// Select All. Copies carry the cells exactly, as tab-separated text and as an HTML table, so they
// paste as a table into other spreadsheets and word processors; pastes take the same from other
// programs. Each change is one undo step.
class EditActions final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditActions)

public:
    // The active sheet of `workbook` is the one shown in `view`. Boxes go through `prompts`.
    EditActions(Workbook &workbook, SheetView &view, SheetEditor &editor, QWidget &window);

    void setPrompts(platform::Prompts *prompts) { m_prompts = prompts; }
    // Adds the actions to the menu (and so to the window's shortcuts).
    void addTo(QMenu &menu);

    // The selected rectangles of the grid (the current cell when nothing is selected).
    QList<CellArea> selectedAreas() const;

    // Each true when it did what was asked; false after telling the user why not.
    bool copy();
    bool cut();
    bool paste();
    void clear();

private:
    bool singleArea(CellArea &area, const QString &what);
    void tell(const QString &text);

    Workbook &m_workbook;
    SheetView &m_view;
    SheetEditor &m_editor;
    platform::Prompts *m_prompts = nullptr;
};

} // namespace servers::sheet
