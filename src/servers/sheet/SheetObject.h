#pragma once

#include "automation/Object.h"

#include <memory>

namespace servers::sheet {

class SheetApplication;
class Workbook;
class Worksheet;

// Base of the objects below the application. Each holds the application, so a program that keeps
// any of them keeps the instance running, and each refuses calls once the instance has quit.
class SheetObject : public automation::DispatchObject
{
public:
    automation::Variant invoke(
        const QString &member, automation::CallKind kind, const automation::Arguments &args) override;

    SheetApplication &application() const { return *m_app; }

protected:
    explicit SheetObject(std::shared_ptr<SheetApplication> app);

    // Wraps model objects for returning them from a member.
    automation::Variant workbookObject(const std::shared_ptr<Workbook> &workbook) const;
    automation::Variant worksheetObject(const std::shared_ptr<Workbook> &workbook, Worksheet &sheet) const;

    std::shared_ptr<SheetApplication> m_app;
};

// The 1-based position given as the only argument of an item call, checked against `count`.
// Throws AutomationError naming the collection when it is not a whole number in range.
int itemIndex(const QString &collection, const automation::Variant &index, int count);

} // namespace servers::sheet
