#include "servers/sheet/SheetApplication.h"

namespace servers::sheet {

SheetApplication::SheetApplication(automation::ClassRegistry &registry)
    : m_registry(registry)
{
    addMethod(QString(), [](const automation::Arguments &) { return automation::Variant("Microsoft Excel"); });
    addMethod(QStringLiteral("Quit"), [this](const automation::Arguments &) {
        m_registry.revoke(this);
        return automation::Variant();
    });
}

} // namespace servers::sheet
