#pragma once

#include "platform/Prompts.h"

#include <QSet>

#include <cstdio>
#include <functional>

namespace cli {

// Prompts without a person: every error box becomes one line on standard error,
// "paragrid-import: PATH: DESCRIPTION", and every question is answered Yes.
class LinePrompts final : public platform::Prompts
{
public:
    // `currentDocument` names the document being imported when a box appears; `beforeLine` runs
    // before each line is written (to clear a progress bar).
    LinePrompts(std::FILE *out, std::function<QString()> currentDocument, std::function<void()> beforeLine = {});

    Answer messageBox(const QString &text, Buttons buttons, Icon icon, const QString &title) override;
    QString inputBox(const QString &, const QString &, const QString &) override { return QString(); }
    QStringList openFiles(const FileOpenRequest &) override { return {}; }
    QString browseForFolder(const QString &) override { return QString(); }

    // How many failures were reported.
    int failures() const { return m_failures; }
    // The documents that had a failure.
    const QSet<QString> &failedDocuments() const { return m_failedDocuments; }

    // The text on one line: CR, LF, tab and other control characters written as escapes.
    static QString escaped(const QString &text);
    // The failure description and statement number of an error box text; statement -1 when the
    // text is not one.
    static QString descriptionOf(const QString &boxText, int *statement);

private:
    void writeLine(const QString &line);

    std::FILE *m_out;
    std::function<QString()> m_currentDocument;
    std::function<void()> m_beforeLine;
    int m_failures = 0;
    QSet<QString> m_failedDocuments;
};

} // namespace cli
