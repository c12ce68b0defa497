#include "servers/sheet/Workbook.h"

#include <algorithm>

namespace servers::sheet {

Workbook::Workbook(QString name)
    : m_name(std::move(name))
{
}

void Workbook::setActiveIndex(int index)
{
    if (index >= 0 && index < sheetCount())
        m_active = index;
}

Worksheet &Workbook::insertSheet(int position, const QString &name)
{
    position = std::clamp(position, 0, sheetCount());
    m_sheets.insert(m_sheets.begin() + position, std::make_unique<Worksheet>(name));
    m_active = position;
    return *m_sheets[static_cast<size_t>(position)];
}

} // namespace servers::sheet
