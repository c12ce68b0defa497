#pragma once

#include "servers/sheet/Worksheet.h"

#include <QString>

#include <memory>
#include <vector>

namespace servers::sheet {

// A workbook: its sheets in order, the active one, and whether it changed since it was saved.
class Workbook final
{
public:
    explicit Workbook(QString name);

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    int sheetCount() const { return static_cast<int>(m_sheets.size()); }
    // 0-based.
    Worksheet &sheet(int index) { return *m_sheets.at(static_cast<size_t>(index)); }
    const Worksheet &sheet(int index) const { return *m_sheets.at(static_cast<size_t>(index)); }
    int activeIndex() const { return m_active; }
    Worksheet &activeSheet() { return sheet(m_active); }
    void setActiveIndex(int index);

    // Inserts a sheet at the 0-based position and makes it active.
    Worksheet &insertSheet(int position, const QString &name);

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

private:
    QString m_name;
    std::vector<std::unique_ptr<Worksheet>> m_sheets;
    int m_active = 0;
    bool m_modified = false;
};

} // namespace servers::sheet
