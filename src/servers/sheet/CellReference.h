#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace servers::sheet {

// The largest sheet the references can address (the .xlsx limits).
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;

// A rectangle of cells, 0-based and inclusive.
struct CellArea
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;

    int rowCount() const { return bottom - top + 1; }
    int columnCount() const { return right - left + 1; }
    bool operator==(const CellArea &) const = default;
};

// Parses an A1-style reference: a cell ("B7", "aa10", "$C$3") or a rectangle between two cells
// ("A1:C3", in either corner order). Returns nothing for anything else, or for a cell beyond the
// sheet's limits.
std::optional<CellArea> parseCellReference(QStringView reference);

// "A1" for (0, 0), "AA10" for (9, 26).
QString cellName(int row, int column);

} // namespace servers::sheet
