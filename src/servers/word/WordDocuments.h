#pragma once

#include "automation/Object.h"

#include <memory>
#include <vector>

namespace servers::word {

class ReadAhead;
class WordDocument;

// The open documents of one instance. Open(path) reads a document (failing with a description
// that names the file and the reason) and makes it the active one; Count, Item(i) (1-based).
class WordDocuments final : public automation::DispatchObject
{
public:
    // readAhead may be null: every document is then read when it is opened.
    explicit WordDocuments(std::shared_ptr<ReadAhead> readAhead = nullptr);

    QString typeName() const override { return QStringLiteral("Documents"); }

    // The document opened last and still open, or null.
    std::shared_ptr<WordDocument> active() const;
    // Forgets a closed document.
    void remove(const WordDocument *document);
    // Closes every document (the instance quits).
    void closeAll();

private:
    const automation::MemberTable &members() const override;
    automation::Variant open(const automation::Arguments &args);
    int count() const { return static_cast<int>(m_documents.size()); }
    automation::ObjectPtr item(const automation::Arguments &args) const;

    std::shared_ptr<ReadAhead> m_readAhead;
    std::vector<std::shared_ptr<WordDocument>> m_documents; // in the order opened
};

} // namespace servers::word
