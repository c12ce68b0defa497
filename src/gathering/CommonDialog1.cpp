/*
 * Turns the dialog's settings into a platform file-open request and turns the chosen paths back
 * into one result text. showOpen splits the "|" filter into caption and pattern pairs, widens each
 * pattern with dialogPatterns, and stores resultText of the choice as the file name.
 */
#include "gathering/CommonDialog1.h"

#include "platform/Prompts.h"

#include <QChar>

namespace gathering {

CommonDialog1::CommonDialog1(platform::Prompts &prompts)
    : m_prompts(prompts)
{ }

void CommonDialog1::showOpen()
{
    platform::Prompts::FileOpenRequest request;
    request.title = m_title;
    request.multiSelect = (m_flags & kAllowMultiSelect) != 0;
    const QStringList parts = m_filter.split(QLatin1Char('|'));
    // Only whole pairs are taken; a trailing caption without a pattern is dropped, so "A|*.doc|B"
    // gives one filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        request.filters.append(parts.at(i));
        request.patterns.append(dialogPatterns(parts.at(i + 1)).join(QLatin1Char(' ')));
    }
    const QStringList chosen = m_prompts.openFiles(request);
    if (!chosen.isEmpty())
        m_fileName = resultText(chosen);
}

QString CommonDialog1::resultText(const QStringList &paths)
{
    if (paths.size() == 1)
        return paths.first();
    // The longest folder that holds every path; the dialog itself only ever returns files of one folder.
    QString folder = paths.first().left(paths.first().lastIndexOf(QLatin1Char('/')) + 1);
    for (const QString &path : paths) {
        // The folder is cut back one level at a time, "/a/b/" to "/a/" to "/"; when even "/" is
        // not a prefix, the folder becomes empty.
        while (!folder.isEmpty() && !path.startsWith(folder)) {
            if (folder.size() == 1) {
                folder.clear();
                break;
            }
            folder = folder.left(folder.lastIndexOf(QLatin1Char('/'), folder.size() - 2) + 1);
        }
    }
    // The root keeps its "/", and names start after folder.size() characters: "/docs/a.doc" and
    // "/docs/b.doc" give "/docs" NUL "a.doc" NUL "b.doc".
    QString result = folder.size() > 1 ? folder.chopped(1) : folder;
    for (const QString &path : paths)
        result += QChar(0) + path.mid(folder.size());
    return result;
}

QStringList CommonDialog1::dialogPatterns(const QString &pattern)
{
    QStringList result;
    for (const QString &one : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (one == QLatin1String("*.*")) {
            result.append(QStringLiteral("*"));
            continue;
        }
        result.append(one);
        const qsizetype dot = one.lastIndexOf(QLatin1Char('.'));
        // Only exactly three characters after the last dot widen the pattern: "*.doc" also gives
        // "*.doc*", while "*.docx" stays alone.
        if (dot >= 0 && one.size() - dot - 1 == 3)
            result.append(one + QLatin1Char('*'));
    }
    return result;
}

} // namespace gathering
