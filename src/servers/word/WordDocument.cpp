/*
 * Keeps one opened document: the text captured when it was opened and its path. Range and Content
 * hand out copies of that text, and Close marks the document closed and asks the owning collection
 * to forget it. Range, Content and Close fail once it is closed; Name and FullName still answer.
 */
#include "servers/word/WordDocument.h"

#include "automation/AutomationError.h"
#include "servers/word/reader/FileReader.h"
#include "servers/word/WordDocuments.h"
#include "servers/word/WordRange.h"

#include <QFileInfo>

#include <algorithm>

namespace servers::word {

// The owner is held weakly because the collection already holds this document strongly; a strong
// link back would keep both alive.
WordDocument::WordDocument(QString path, QString text, std::weak_ptr<WordDocuments> owner)
    : m_path(std::move(path))
    , m_text(std::move(text))
    , m_owner(std::move(owner))
{ }

const automation::MemberTable &WordDocument::members() const
{
    using automation::method;
    using automation::property;
    // Range takes up to two arguments, Start and End.
    static const automation::MemberTable table {
        method<&WordDocument::range>(QStringLiteral("Range"), 0, 2),
        property<&WordDocument::content>(QStringLiteral("Content")),
        // Close(SaveChanges, OriginalFormat, RouteDocument): nothing is ever saved, so all are ignored.
        method<&WordDocument::closeByCall>(QStringLiteral("Close"), 0, 3),
        property<&WordDocument::name>(QStringLiteral("Name")),
        property<&WordDocument::fullName>(QStringLiteral("FullName")),
    };
    return table;
}

// Unlike close(), a second Close through automation throws.
void WordDocument::closeByCall()
{
    checkOpen();
    close();
}

// Only the last path component: "/tmp/in/report.docx" gives "report.docx".
QString WordDocument::name() const
{
    return QFileInfo(m_path).fileName();
}

void WordDocument::checkOpen() const
{
    if (m_closed)
        throw automation::AutomationError(
            QStringLiteral("The document \"%1\" has been closed.").arg(printablePath(m_path)));
}

void WordDocument::close()
{
    // close() is called both by Close and by WordDocuments::closeAll, so a repeat is ignored.
    if (m_closed)
        return;
    m_closed = true;
    // remove() may drop the collection's reference to this document, so nothing is done after it.
    if (const std::shared_ptr<WordDocuments> owner = m_owner.lock())
        owner->remove(this);
}

automation::ObjectPtr WordDocument::range(const automation::Arguments &args)
{
    checkOpen();
    const qsizetype length = m_text.size();
    qsizetype start = 0;
    qsizetype end = length;
    // A missing argument keeps the default: start 0, end the text length.
    if (args.size() > 0 && !args.at(0).isMissing())
        start = args.at(0).toInt();
    if (args.size() > 1 && !args.at(1).isMissing())
        end = args.at(1).toInt();
    if (start < 0 || end < 0)
        throw automation::AutomationError(QStringLiteral("The range %1 to %2 of \"%3\" starts or ends before the text.")
                                              .arg(start)
                                              .arg(end)
                                              .arg(printablePath(m_path)));
    // Positions past the text are clamped rather than refused: with 10 characters, Range(4, 20)
    // gives characters 4 to 9, and Range(8, 3) gives an empty range at 8.
    start = std::min(start, length);
    end = std::clamp(end, start, length);
    // The whole text is passed unsliced.
    if (start == 0 && end == length)
        return std::make_shared<WordRange>(m_text);
    return std::make_shared<WordRange>(m_text.mid(start, end - start));
}

} // namespace servers::word
