/*
 * Gives scripted clients a Selection object whose WholeStory and Copy members are looked up by
 * name through a shared member table. WholeStory only records, through a weak pointer, which
 * document is selected. Copy later checks that this document is still open and still the active
 * one, then reads the file again with pictures. It puts the content on the clipboard as a mime
 * object whose formats are built on demand. Calls must come in that order, since Copy fails when
 * no WholeStory has run or its document has since closed or been replaced as the active one.
 */
#include "servers/word/WordSelection.h"

#include "automation/AutomationError.h"
#include "platform/DeferredMimeData.h"
#include "servers/word/content/ContentText.h"
#include "servers/word/reader/FileReader.h"
#include "servers/word/WordDocument.h"
#include "servers/word/WordDocuments.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace servers::word {

// The weak pointer lets the document collection be destroyed while a Selection still exists;
// activeDocument then yields null.
WordSelection::WordSelection(std::weak_ptr<WordDocuments> documents)
    : m_documents(std::move(documents))
{ }

const automation::MemberTable &WordSelection::members() const
{
    using automation::method;
    // Built once on the first call and shared by every Selection; each entry binds a script name
    // to a member function.
    static const automation::MemberTable table {
        method<&WordSelection::wholeStory>(QStringLiteral("WholeStory")),
        method<&WordSelection::copy>(QStringLiteral("Copy")),
    };
    return table;
}

void WordSelection::wholeStory()
{
    const std::shared_ptr<WordDocument> document = activeDocument();
    if (!document)
        throw automation::AutomationError(QStringLiteral("There is no open document to select."));
    // A weak reference, so selecting does not keep the document alive; if it is destroyed, Copy's
    // lock yields null and Copy fails.
    m_selected = document;
}

std::shared_ptr<WordDocument> WordSelection::activeDocument() const
{
    const std::shared_ptr<WordDocuments> documents = m_documents.lock();
    // Null both when the collection is gone and when it has no active document.
    return documents ? documents->active() : nullptr;
}

void WordSelection::copy()
{
    const std::shared_ptr<WordDocument> document = m_selected.lock();
    // A selection on another document than the active one, or on a closed one, selects nothing.
    if (!document || document->isClosed() || document != activeDocument())
        throw automation::AutomationError(
            QStringLiteral("Nothing is selected to copy: select the whole story of an open document first."));
    // qobject_cast yields null when no application object exists or it is only a QCoreApplication;
    // the clipboard needs a QGuiApplication.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw automation::AutomationError(QStringLiteral(
            "The content of \"%1\" cannot be copied: the clipboard needs the graphical session, and the program "
            "runs without one.")
                                              .arg(printablePath(document->path())));
    // Opening read the text only; the pictures are read now, from the same file.
    ReadResult read = readDocument(document->path(), ReadOptions { .pictures = true });
    // The read result converts to false on failure; describeReadFailure turns it into the message.
    if (!read)
        throw automation::AutomationError(describeReadFailure(document->path(), read));
    // The clipboard takes ownership of the mime object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(contentMimeData(read.content));
}

// Each lambda captures its own copy of content, so a format can still be produced after the
// caller's content is gone.
QMimeData *contentMimeData(const platform::Content &content)
{
    // Each format is made when asked for: a paste within the program takes the content itself.
    auto *data = new platform::DeferredMimeData;
    data->setContent(content);
    data->addFormat(QString::fromLatin1(platform::kContentMimeType),
        [content] { return QVariant(platform::encodeContent(content)); });
    data->addFormat(QStringLiteral("text/html"), [content] { return QVariant(documentHtml(content)); });
    data->addFormat(QStringLiteral("text/plain"), [content] {
        QString plain = documentText(content);
        // Every carriage return becomes CR LF, e.g. "a\rb" becomes "a\r\nb".
        plain.replace(QLatin1Char('\r'), QLatin1String("\r\n"));
        return QVariant(plain);
    });
    return data;
}

} // namespace servers::word
