/*
 * Finds text in a workbook's cells without blocking the event loop. `start` resets the search
 * state, counts the rows to scan and queues `runSlice` on a zero-delay timer. Each slice
 * alternates `scanRow` and `nextRow` until it finds a match, uses up the row budget, or runs past
 * about 15 ms, and in that last case it queues another slice. `start` and `cancel` both raise
 * `m_generation`, and a queued slice from an earlier generation does nothing.
 */
#include "servers/sheet/SheetSearch.h"

#include "servers/sheet/Workbook.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace servers::sheet {

namespace {
// Long enough to get through many rows, short enough that typing and painting go on meanwhile.
constexpr qint64 kSliceMilliseconds = 15;
} // namespace

SheetSearch::SheetSearch(const Workbook &workbook, QObject *parent)
    : QObject(parent)
    , m_workbook(workbook)
{ }

void SheetSearch::start(const SearchOptions &options, int sheet, int row, int column, bool backwards)
{
    // Raising the generation here orphans any slice still queued from the previous search.
    cancel();
    m_options = options;
    m_backwards = backwards;
    // This is the only case where the result is emitted from inside `start`; every other result
    // comes from a later slice.
    if (options.text.isEmpty() || sheet < 0 || sheet >= m_workbook.sheetCount()) {
        emit notFound();
        return;
    }
    m_sheet = sheet;
    m_row = row;
    // The offset keeps the start cell itself out of the search. A column of -1 or one past the end
    // makes that row's scan empty, so the search moves straight on.
    m_column = backwards ? column - 1 : column + 1;
    // Every row of the sheets searched once more, the start row last again for the cells before the start.
    m_rowsLeft = 0;
    // Example for one sheet of 10 rows: the budget is 10, so after 10 `nextRow` steps the search
    // is back on the start row, and it is scanned in full before `notFound`.
    for (int i = 0; i < m_workbook.sheetCount(); ++i) {
        if (options.allSheets || i == sheet)
            m_rowsLeft += m_workbook.sheet(i).rowCount();
    }
    m_running = true;
    const quint64 generation = m_generation;
    // Deferring the first slice means `found` is never emitted while `start` is still on the
    // stack.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation)
            runSlice();
    });
}

void SheetSearch::cancel()
{
    ++m_generation;
    m_running = false;
}

bool SheetSearch::matches(const QString &text) const
{
    const Qt::CaseSensitivity sensitivity = m_options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (m_options.wholeCell)
        return text.compare(m_options.text, sensitivity) == 0;
    return text.contains(m_options.text, sensitivity);
}

bool SheetSearch::scanRow()
{
    if (m_sheet >= m_workbook.sheetCount())
        return false;
    const Worksheet &sheet = m_workbook.sheet(m_sheet);
    if (m_row < 0 || m_row >= sheet.rowCount())
        return false;
    const int columns = sheet.columnCount();
    const int step = m_backwards ? -1 : 1;
    // When going backwards, the column is clamped to the current sheet's width, because the column
    // handed in may come from a wider position.
    for (int c = m_backwards ? std::min(m_column, columns - 1) : m_column; c >= 0 && c < columns; c += step) {
        const QString text = sheet.cell(m_row, c);
        if (!text.isEmpty() && matches(text)) {
            // The match column is kept, so `found` reports it and a following `start` from it
            // begins just past it.
            m_column = c;
            return true;
        }
    }
    return false;
}

void SheetSearch::nextRow()
{
    // Round the sheet, or on through the sheets searched; empty sheets are passed over.
    m_row += m_backwards ? -1 : 1;
    // The loop is capped at sheetCount + 1 passes, so a workbook whose sheets have no rows cannot
    // spin forever. Without `allSheets`, the sheet stays the same and the row wraps to its first
    // or last row.
    for (int guard = 0; guard <= m_workbook.sheetCount(); ++guard) {
        const int rows = m_sheet < m_workbook.sheetCount() ? m_workbook.sheet(m_sheet).rowCount() : 0;
        if (m_row >= 0 && m_row < rows)
            break;
        if (m_options.allSheets) {
            const int count = m_workbook.sheetCount();
            // Adding count - 1 steps back one sheet while keeping the modulo non-negative: with 3
            // sheets, sheet 0 goes to (0 + 2) % 3 = 2.
            m_sheet = (m_sheet + (m_backwards ? count - 1 : 1)) % count;
        }
        const int nextRows = m_workbook.sheet(m_sheet).rowCount();
        m_row = m_backwards ? nextRows - 1 : 0;
    }
    m_column = m_backwards ? m_workbook.sheet(m_sheet).columnCount() - 1 : 0;
}

void SheetSearch::runSlice()
{
    QElapsedTimer clock;
    clock.start();
    int rows = 0;
    while (m_running) {
        if (scanRow()) {
            m_running = false;
            emit found(m_sheet, m_row, m_column);
            return;
        }
        // The post-decrement tests the budget before spending it, so each row counted in `start`
        // gets exactly one `nextRow`.
        if (m_rowsLeft-- <= 0) {
            m_running = false;
            emit notFound();
            return;
        }
        nextRow();
        // The clock is read only every 256 rows, so a slice may run past 15 ms by up to 255 rows'
        // work.
        if (++rows % 256 == 0 && clock.elapsed() >= kSliceMilliseconds)
            break;
    }
    if (!m_running)
        return;
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation)
            runSlice();
    });
}

} // namespace servers::sheet
