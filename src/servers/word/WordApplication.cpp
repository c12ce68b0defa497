#include "servers/word/WordApplication.h"

namespace servers::word {

WordApplication::WordApplication(automation::ClassRegistry &registry)
    : m_registry(registry)
{
    addMethod(QString(), [](const automation::Arguments &) { return automation::Variant("Microsoft Word"); });
    addMethod(QStringLiteral("Quit"), [this](const automation::Arguments &) {
        m_registry.revoke(this);
        return automation::Variant();
    });
}

} // namespace servers::word
