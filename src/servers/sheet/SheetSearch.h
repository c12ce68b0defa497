#pragma once

#include <QObject>
#include <QString>

namespace servers::sheet {

class Workbook;

// What to look for.
struct SearchOptions
{
    QString text;
    bool matchCase = false;
    bool wholeCell = false; // the cell's whole text, not a part of it
    bool allSheets = false; // on to the next sheets, not round the same one
};

// Looks through a workbook's cells for text, row by row, in slices of a few milliseconds between
// which the event loop runs, so the window stays responsive over a million rows.
//
//     search.start(options, sheet, row, column, false); // found() or notFound() follows
class SheetSearch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SheetSearch)

public:
    explicit SheetSearch(const Workbook &workbook, QObject *parent = nullptr);

    // Starts from the cell after (sheet, row, column), or before it when `backwards`, going round
    // the sheet (or the workbook) once; a search still running is given up.
    void start(const SearchOptions &options, int sheet, int row, int column, bool backwards);
    void cancel();
    bool isRunning() const { return m_running; }

signals:
    void found(int sheet, int row, int column);
    void notFound();

private:
    void runSlice();
    bool matches(const QString &text) const;
    // Looks through the current row from `m_column`; true when it found a cell.
    bool scanRow();
    void nextRow();

    const Workbook &m_workbook;
    SearchOptions m_options;
    bool m_backwards = false;
    bool m_running = false;
    int m_sheet = 0;
    int m_row = 0;
    int m_column = 0; // where in the current row to go on
    qint64 m_rowsLeft = 0; // full rows still to look through after the current one
    quint64 m_generation = 0; // a slice of an earlier search does nothing
};

} // namespace servers::sheet
