#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

namespace servers::sheet {

class Workbook;

// The spreadsheet server's visible window over one workbook: sheet tabs, the grid, pictures, and
// File > Save As. It belongs to the server, not to the main window, and outlives it.
class ResultWindow final : public QMainWindow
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
};

} // namespace servers::sheet
