#include "import/Word1.h"

#include "automation/ClassRegistry.h"
#include "automation/Object.h"
#include "import/ServerCalls.h"
#include "platform/WindowPointer.h"

#include <functional>

namespace Word1 {

namespace {

void hourglass(platform::WindowPointer &pointer)
{
    pointer.setCode(platform::WindowPointer::Hourglass);
}

// Runs the steps between start and quit on a new instance. When a step fails the instance is
// still told to quit, so no invisible instance keeps the document open; the failure goes on to
// the caller.
void withDocument(automation::ClassRegistry &registry, platform::WindowPointer &pointer, const QString &path,
    const std::function<void(automation::Object &word, automation::Object &document)> &middleSteps)
{
    hourglass(pointer);
    const automation::ObjectPtr word = registry.createObject(QString::fromLatin1(kProgId));
    try {
        hourglass(pointer);
        const automation::ObjectPtr document = importing::calls::openDocument(*word, path);
        middleSteps(*word, *document);
        hourglass(pointer);
        document->call(QStringLiteral("Close"));
    } catch (...) {
        try {
            importing::calls::quit(*word);
        } catch (...) {
            // The instance is released below anyway; the first failure is the one to report.
        }
        throw;
    }
    hourglass(pointer);
    importing::calls::quit(*word);
    hourglass(pointer);
}

} // namespace

QString ReadDocumentText(automation::ClassRegistry &registry, platform::WindowPointer &pointer, const QString &path)
{
    QString text;
    withDocument(registry, pointer, path, [&](automation::Object &, automation::Object &document) {
        hourglass(pointer);
        const automation::ObjectPtr range = document.call(QStringLiteral("Range")).toObject();
        hourglass(pointer);
        text = range->get(QString()).toString();
    });
    return text;
}

void CopyDocumentContent(automation::ClassRegistry &registry, platform::WindowPointer &pointer, const QString &path)
{
    withDocument(registry, pointer, path, [&](automation::Object &word, automation::Object &) {
        hourglass(pointer);
        importing::calls::callOnSelection(word, QStringLiteral("wholestory"));
        hourglass(pointer);
        importing::calls::callOnSelection(word, QStringLiteral("Copy"));
    });
}

} // namespace Word1
