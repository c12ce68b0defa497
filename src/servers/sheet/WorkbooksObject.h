#pragma once

#include "servers/sheet/SheetObject.h"

namespace servers::sheet {

// The application's Workbooks collection: Add, Open (delimited text), Count, Item.
class WorkbooksObject final : public SheetObject
{
public:
    explicit WorkbooksObject(std::shared_ptr<SheetApplication> app);

    QString typeName() const override { return QStringLiteral("Workbooks"); }

private:
    const automation::MemberTable &members() const override;
    automation::Variant add();
    automation::Variant open(const automation::Arguments &args);
    int count() const;
    automation::Variant item(const automation::Arguments &args);
};

} // namespace servers::sheet
