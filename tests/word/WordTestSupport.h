/*
 * readThroughServer registers the Word server in a fresh ClassRegistry and drives it only through
 * automation calls. It creates the application, opens the document, reads its Range and then
 * closes the document and quits. fixture builds a path under PARAGRID_TEST_DATA.
 */
#pragma once

#include "automation/ClassRegistry.h"
#include "servers/word/WordServer.h"

#include <QString>

// Opens a document the way the import run does and returns its whole text.
inline QString readThroughServer(const QString &path)
{
    automation::ClassRegistry registry;
    servers::word::registerWordServer(registry);
    const automation::ObjectPtr word = registry.createObject(QStringLiteral("Word.Application"));
    const automation::ObjectPtr documents = word->get(QStringLiteral("Documents")).toObject();
    const automation::ObjectPtr document = documents->call(QStringLiteral("Open"), { path }).toObject();
    const automation::ObjectPtr range = document->get(QStringLiteral("Range")).toObject();
    // An empty member name reads the Range object's default value, which is taken as the
    // document's text.
    const QString text = range->get(QString()).toString();
    document->call(QStringLiteral("Close"));
    word->call(QStringLiteral("Quit"));
    return text;
}

inline QString fixture(const char *name)
{
    return QStringLiteral(PARAGRID_TEST_DATA "/") + QString::fromUtf8(name);
}
