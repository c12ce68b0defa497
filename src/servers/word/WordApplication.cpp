#include "servers/word/WordApplication.h"

#include "servers/word/WordDocuments.h"
#include "servers/word/WordSelection.h"

namespace servers::word {

WordApplication::WordApplication(automation::ClassRegistry &registry)
    : m_registry(registry)
    , m_documents(std::make_shared<WordDocuments>())
    , m_selection(std::make_shared<WordSelection>(m_documents))
{
    addMethod(QString(), [](const automation::Arguments &) { return automation::Variant("Microsoft Word"); });
    addProperty(QStringLiteral("Documents"), [this](const automation::Arguments &args) {
        expectArguments(QStringLiteral("Documents"), args, 0, 0);
        return automation::Variant(automation::ObjectPtr(m_documents));
    });
    addProperty(QStringLiteral("Selection"), [this](const automation::Arguments &args) {
        expectArguments(QStringLiteral("Selection"), args, 0, 0);
        return automation::Variant(automation::ObjectPtr(m_selection));
    });
    // Quit(SaveChanges, OriginalFormat, RouteDocument): nothing is ever saved.
    addMethod(QStringLiteral("Quit"), [this](const automation::Arguments &args) {
        expectArguments(QStringLiteral("Quit"), args, 0, 3);
        m_documents->closeAll();
        m_registry.revoke(this);
        return automation::Variant();
    });
}

WordApplication::~WordApplication() = default;

} // namespace servers::word
