#pragma once

#include "automation/Object.h"
#include "platform/Content.h"

#include <memory>

class QMimeData;

namespace servers::word {

class WordDocument;
class WordDocuments;

// The selection of an instance, on its active (last opened) document. WholeStory selects the whole
// main story; Copy puts the selected content on the system clipboard.
class WordSelection final : public automation::DispatchObject
{
public:
    explicit WordSelection(std::weak_ptr<WordDocuments> documents);

    QString typeName() const override { return QStringLiteral("Selection"); }

private:
    const automation::MemberTable &members() const override;
    void wholeStory();
    std::shared_ptr<WordDocument> activeDocument() const;
    void copy();

    std::weak_ptr<WordDocuments> m_documents;
    std::weak_ptr<WordDocument> m_selected; // the document whose whole story is selected
};

// The clipboard formats of a document's content: the exact content, HTML and plain text with
// "\r\n" line ends.
QMimeData *contentMimeData(const platform::Content &content);

} // namespace servers::word
