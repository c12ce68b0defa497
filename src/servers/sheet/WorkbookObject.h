/*
 * Declares the automation wrapper for one workbook. Only the constructor and the type name are
 * public; the accessors are reached through the table that members() returns.
 */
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
    const automation::MemberTable &members() const override;
    QString name() const;
    automation::Variant sheets(const automation::Arguments &args);
    automation::Variant activeSheet();
    void activate();
    void close(const automation::Arguments &args);
    bool saved() const;
    void setSaved(const automation::Variant &value);

    // Shared with the application, so the workbook lives as long as any wrapper over it.
    std::shared_ptr<Workbook> m_workbook;
};

} // namespace servers::sheet
