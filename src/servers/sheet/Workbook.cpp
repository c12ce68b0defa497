/*
 * Keeps a workbook's sheets as owned pointers in order, along with the active index and a counter
 * for default names. Inserting clamps the position and makes the new sheet active. Lookups by name
 * or by pointer return a 0-based index or -1. Default names are drawn by bumping the counter until
 * no sheet uses the name.
 */
#include "servers/sheet/Workbook.h"

#include <algorithm>

namespace servers::sheet {

Workbook::Workbook(QString name)
    : m_name(std::move(name))
{ }

void Workbook::setActiveIndex(int index)
{
    // Out-of-range indexes are ignored, so the active sheet stays as it was.
    if (index >= 0 && index < sheetCount())
        m_active = index;
}

Worksheet &Workbook::insertSheet(int position, const QString &name)
{
    // Positions out of range go to an end: -3 becomes 0, and 9 in a three-sheet book becomes 3,
    // which appends.
    position = std::clamp(position, 0, sheetCount());
    // Each sheet is held by unique_ptr, so inserting moves pointers but never the Worksheet
    // objects, and Worksheet pointers held elsewhere stay valid.
    m_sheets.insert(m_sheets.begin() + position, std::make_unique<Worksheet>(name));
    m_active = position;
    return *m_sheets[static_cast<size_t>(position)];
}

int Workbook::indexOfSheet(const QString &name) const
{
    for (int i = 0; i < sheetCount(); ++i) {
        if (sheet(i).name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Workbook::indexOfSheet(const Worksheet *wanted) const
{
    for (int i = 0; i < sheetCount(); ++i) {
        if (m_sheets[static_cast<size_t>(i)].get() == wanted)
            return i;
    }
    return -1;
}

QString Workbook::takeDefaultSheetName()
{
    QString name;
    do {
        // The counter is never reset. With a sheet named "sheet2" and the counter at 1, "Sheet2"
        // is tried and found taken (letter case is ignored), so "Sheet3" is returned.
        name = QStringLiteral("Sheet%1").arg(++m_defaultSheetNumber);
    } while (indexOfSheet(name) >= 0);
    return name;
}

} // namespace servers::sheet
