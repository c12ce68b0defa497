#pragma once

#include "servers/sheet/SheetObject.h"

namespace servers::sheet {

// A workbook's Sheets collection: Add, Count, Item by 1-based number or by name.
class SheetsObject final : public SheetObject
{
public:
    SheetsObject(std::shared_ptr<SheetApplication> app, std::shared_ptr<Workbook> workbook);

    QString typeName() const override { return QStringLiteral("Sheets"); }

private:
    const automation::MemberTable &members() const override;
    automation::Variant add(const automation::Arguments &args);
    int count() const;
    automation::Variant item(const automation::Arguments &args);
    // The 0-based index in this workbook of a sheet passed as an argument.
    int positionOf(const automation::Variant &sheet, const QString &argumentName) const;

    std::shared_ptr<Workbook> m_workbook;
};

} // namespace servers::sheet
