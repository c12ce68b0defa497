#pragma once

#include "platform/Content.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace wordbinary_test {

// The text of a document's Range as the server builds it: cells joined by tabs, each row ended by "\r".
inline QString rangeText(const platform::Content &content)
{
    QString text;
    for (const platform::ContentRow &row : content.rows)
        text += row.cells.join(QLatin1Char('\t')) + QLatin1Char('\r');
    return text;
}

inline QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(PARAGRID_TEST_DATA "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Readable in failure messages: control characters shown as escapes.
inline QString visible(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\t'), QLatin1String("\\t"));
}

// Empty when every one of wanted is a row of content (cells joined by tabs), in this order, whatever
// rows stand between them; otherwise which row is missing, and the whole text.
inline QString missingRows(const platform::Content &content, const QStringList &wanted)
{
    qsizetype next = 0;
    for (const platform::ContentRow &row : content.rows)
        if (next < wanted.size() && row.cells.join(QLatin1Char('\t')) == wanted.at(next))
            ++next;
    if (next == wanted.size())
        return {};
    return QStringLiteral("no row \"%1\" in order in:\n%2").arg(visible(wanted.at(next)), visible(rangeText(content)));
}

} // namespace wordbinary_test
