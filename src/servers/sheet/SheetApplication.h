#pragma once

#include "automation/ClassRegistry.h"
#include "automation/Object.h"

namespace servers::sheet {

// The application object of the spreadsheet server.
class SheetApplication final : public automation::DispatchObject
{
public:
    explicit SheetApplication(automation::ClassRegistry &registry);

    QString typeName() const override { return QStringLiteral("Excel.Application"); }

private:
    automation::ClassRegistry &m_registry;
};

} // namespace servers::sheet
