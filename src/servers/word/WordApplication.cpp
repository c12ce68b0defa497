/*
 * Builds the Word.Application automation object: the constructor makes the documents collection,
 * handing it the read-ahead, and a selection that shares that collection. Quit closes every
 * document and then removes the instance from the registry.
 */
#include "servers/word/WordApplication.h"

#include "servers/word/WordDocuments.h"
#include "servers/word/WordSelection.h"

namespace servers::word {

// m_selection is built from m_documents, which works because m_documents is declared, and so
// initialised, first.
WordApplication::WordApplication(automation::ClassRegistry &registry, std::shared_ptr<ReadAhead> readAhead)
    : m_registry(registry)
    , m_documents(std::make_shared<WordDocuments>(std::move(readAhead)))
    , m_selection(std::make_shared<WordSelection>(m_documents))
{ }

const automation::MemberTable &WordApplication::members() const
{
    using automation::method;
    using automation::property;
    // One table serves every instance; the empty name makes name() the default member.
    static const automation::MemberTable table {
        method<&WordApplication::name>(QString()),
        property<&WordApplication::documents>(QStringLiteral("Documents")),
        property<&WordApplication::selection>(QStringLiteral("Selection")),
        // Quit(SaveChanges, OriginalFormat, RouteDocument): nothing is ever saved.
        method<&WordApplication::quit>(QStringLiteral("Quit"), 0, 3),
    };
    return table;
}

automation::ObjectPtr WordApplication::documents() const
{
    return m_documents;
}

automation::ObjectPtr WordApplication::selection() const
{
    return m_selection;
}

void WordApplication::quit()
{
    // Documents are closed first, so any of them a caller still holds fails from then on.
    m_documents->closeAll();
    m_registry.revoke(this);
}

WordApplication::~WordApplication() = default;

} // namespace servers::word
