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

    // The 0-based index of the sheet whose name equals `name` without regard to letter case; -1 if none.
    int indexOfSheet(const QString &name) const;
    // The 0-based index of that very sheet; -1 when it is not one of this workbook's.
    int indexOfSheet(const Worksheet *sheet) const;
    // A fresh default name "Sheet1", "Sheet2", ...: the number counts up per workbook and skips
    // names already taken, so renamed or added sheets never make two sheets share a name.
    QString takeDefaultSheetName();

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

private:
    QString m_name;
    std::vector<std::unique_ptr<Worksheet>> m_sheets;
    int m_active = 0;
    bool m_modified = false;
    int m_defaultSheetNumber = 0;
};

} // namespace servers::sheet
