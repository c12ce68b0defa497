/*
 * Builds the status bar's count, sum and average for a selection from the texts of a sheet's
 * cells.
 */
#include "servers/sheet/SelectionSummary.h"

#include "servers/sheet/CellText.h"
#include "servers/sheet/Worksheet.h"

#include <algorithm>

namespace servers::sheet {

QString SelectionSummary::text() const
{
    // A single cell, or a selection of only empty cells, gives no text. For example, four cells
    // holding 3, 7, a word and nothing give Count: 3, Sum: 10, Average: 5.
    if (cells < 2 || count == 0)
        return QString();
    QString text = QStringLiteral("Count: %1").arg(count);
    if (numbers > 0) {
        text += QStringLiteral("   Sum: %1   Average: %2")
                    .arg(QString::number(sum, 'g', 15), QString::number(sum / static_cast<double>(numbers), 'g', 15));
    }
    return text;
}

SelectionSummary summarize(const Worksheet &sheet, const QList<CellArea> &areas)
{
    SelectionSummary summary;
    for (const CellArea &area : areas) {
        // The size counts the whole area, even where it reaches past the sheet; only the reading
        // below is clipped to the sheet's last row and column.
        summary.cells += qint64(area.rowCount()) * area.columnCount();
        const int bottom = std::min(area.bottom, sheet.rowCount() - 1);
        const int right = std::min(area.right, sheet.columnCount() - 1);
        for (int r = area.top; r <= bottom; ++r) {
            for (int c = area.left; c <= right; ++c) {
                const QString text = sheet.cell(r, c);
                if (text.isEmpty())
                    continue;
                ++summary.count;
                if (isPlainNumber(text)) {
                    ++summary.numbers;
                    summary.sum += text.toDouble();
                }
            }
        }
    }
    return summary;
}

} // namespace servers::sheet
