#pragma once

#include "servers/sheet/SheetObject.h"

namespace servers::sheet {

// One workbook: Name, Sheets, ActiveSheet, Activate, Close, Saved.
class WorkbookObject final : public SheetObject
{
public:
    WorkbookObject(std::shared_ptr<SheetApplication> app, std::shared_ptr<Workbook> workbook);

    QString typeName() const override { return QStringLiteral("Workbook"); }

private:
    std::shared_ptr<Workbook> m_workbook;
};

} // namespace servers::sheet
