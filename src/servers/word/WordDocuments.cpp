/*
 * The collection of open documents. Open takes the text a read-ahead prepared when it has it for
 * that path and the file is unchanged, and otherwise reads the file here; a read failure either
 * way throws with the same kind of sentence. Each new document goes to the end of the list, which
 * makes it the active one. Documents leave through remove() when they close, and all at once
 * through closeAll() when the instance quits.
 */
#include "servers/word/WordDocuments.h"

#include "automation/AutomationError.h"
#include "servers/word/content/ContentText.h"
#include "servers/word/ReadAhead.h"
#include "servers/word/reader/FileReader.h"
#include "servers/word/WordDocument.h"

#include <algorithm>

namespace servers::word {

WordDocuments::WordDocuments(std::shared_ptr<ReadAhead> readAhead)
    : m_readAhead(std::move(readAhead))
{ }

const automation::MemberTable &WordDocuments::members() const
{
    using automation::method;
    using automation::property;
    // Item is listed under an empty name too, so it is also the default member.
    static const automation::MemberTable table {
        // Open(FileName, ConfirmConversions, ReadOnly, ...): documents are always opened read-only
        // and without questions, so only the file name matters.
        method<&WordDocuments::open>(QStringLiteral("Open"), 1, 16),
        property<&WordDocuments::count>(QStringLiteral("Count")),
        method<&WordDocuments::item>(QString(), 1, 1),
        method<&WordDocuments::item>(QStringLiteral("Item"), 1, 1),
    };
    return table;
}

// Indexes are 1-based: with three open, Item(1) is the first opened, and Item(0) or Item(4) throws
// naming the count.
automation::ObjectPtr WordDocuments::item(const automation::Arguments &args) const
{
    const int index = args.at(0).toInt();
    if (index < 1 || index > count())
        throw automation::AutomationError(
            QStringLiteral("There is no open document number %1 (%2 are open).").arg(index).arg(count()));
    return m_documents.at(static_cast<size_t>(index - 1));
}

automation::Variant WordDocuments::open(const automation::Arguments &args)
{
    const QString path = args.at(0).toString();
    QString text;
    // take() gives nothing with no read-ahead, or when the path was never read ahead, was not
    // begun, or changed on disk; the file is then read below.
    if (std::optional<ReadAhead::Prepared> prepared = m_readAhead ? m_readAhead->take(path) : std::nullopt) {
        // The prepared failure was written by describeReadFailure, as in the branch below, so the
        // error reads the same either way.
        if (!prepared->failure.isEmpty())
            throw automation::AutomationError(prepared->failure);
        text = std::move(prepared->text);
    } else {
        // The text is all most callers take; pictures are read again by Selection.Copy.
        const ReadResult read = readDocument(path, ReadOptions { .pictures = false });
        if (!read)
            throw automation::AutomationError(describeReadFailure(path, read));
        text = documentText(read.content);
    }
    // shared_from_this() needs this collection to be owned by a shared_ptr, which WordApplication
    // does with make_shared.
    auto document = std::make_shared<WordDocument>(path, std::move(text),
        std::weak_ptr<WordDocuments>(std::static_pointer_cast<WordDocuments>(shared_from_this())));
    m_documents.push_back(document);
    return automation::Variant(automation::ObjectPtr(document));
}

std::shared_ptr<WordDocument> WordDocuments::active() const
{
    // Closed documents are removed, so the last entry is always the newest still open.
    return m_documents.empty() ? nullptr : m_documents.back();
}

void WordDocuments::remove(const WordDocument *document)
{
    // Matches by address; a document not in the list changes nothing.
    std::erase_if(
        m_documents, [document](const std::shared_ptr<WordDocument> &open) { return open.get() == document; });
}

void WordDocuments::closeAll()
{
    // The list is emptied before any close() runs, so each document's remove() finds nothing to
    // erase while the loop walks the local copy, which also keeps every document alive until it is
    // closed.
    const std::vector<std::shared_ptr<WordDocument>> open = std::move(m_documents);
    // A moved-from vector is only valid, not guaranteed empty, so it is cleared explicitly.
    m_documents.clear();
    for (const std::shared_ptr<WordDocument> &document : open)
        document->close();
}

} // namespace servers::word
