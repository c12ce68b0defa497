#pragma once

#include "servers/sheet/SheetObject.h"

namespace servers::sheet {

// One sheet: name (renaming under the naming rules), Index, UsedRange, Range, Cells, Paste, Activate.
class WorksheetObject final : public SheetObject
{
public:
    WorksheetObject(std::shared_ptr<SheetApplication> app, std::shared_ptr<Workbook> workbook, Worksheet *sheet);

    QString typeName() const override { return QStringLiteral("Worksheet"); }

    Worksheet &sheet() const { return *m_sheet; }

private:
    const automation::MemberTable &members() const override;
    QString name() const;
    void rename(const automation::Variant &name);
    int index() const;
    automation::ObjectPtr usedRange();
    void activate();
    automation::Variant range(const automation::Arguments &args);
    automation::Variant cells(const automation::Arguments &args);
    automation::Variant paste(const automation::Arguments &args);

    std::shared_ptr<Workbook> m_workbook;
    Worksheet *m_sheet; // owned by m_workbook; sheets are never removed
};

} // namespace servers::sheet
