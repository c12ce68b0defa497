#pragma once

#include "automation/ClassRegistry.h"
#include "automation/Object.h"

#include <memory>

namespace servers::word {

class ReadAhead;
class WordDocuments;
class WordSelection;

// The application object of the word-processor server: an invisible instance with Documents,
// Selection and Quit; its default member gives "Microsoft Word".
class WordApplication final : public automation::DispatchObject
{
public:
    // readAhead may be null: every document is then read when it is opened.
    WordApplication(automation::ClassRegistry &registry, std::shared_ptr<ReadAhead> readAhead);
    ~WordApplication() override;

    QString typeName() const override { return QStringLiteral("Word.Application"); }

private:
    const automation::MemberTable &members() const override;
    QString name() const { return QStringLiteral("Microsoft Word"); }
    automation::ObjectPtr documents() const;
    automation::ObjectPtr selection() const;
    void quit();

    automation::ClassRegistry &m_registry;
    std::shared_ptr<WordDocuments> m_documents;
    std::shared_ptr<WordSelection> m_selection;
};

} // namespace servers::word
