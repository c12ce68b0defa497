#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class Prompts;
}

namespace gathering {

// The main window's file-open dialog. Its result follows the classic multiple-selection form: one
// chosen file gives its full path; several give their folder, then each name, separated by NUL
// characters ("/docs" NUL "a.doc" NUL "b.doc"), with no NUL at the end. A cancelled dialog leaves
// fileName() as it was.
class CommonDialog1 final
{
public:
    // Allows several files to be chosen at once.
    static constexpr int kAllowMultiSelect = 0x200;

    explicit CommonDialog1(platform::Prompts &prompts);

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    int flags() const { return m_flags; }
    void setFlags(int flags) { m_flags = flags; }
    QString dialogTitle() const { return m_title; }
    void setDialogTitle(const QString &title) { m_title = title; }
    // Caption and pattern pairs separated by "|": "Word Documents (*.doc)|*.doc|All Files (*.*)|*.*".
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }

    // Shows the dialog and waits for it; on a choice, fileName() holds the result.
    void showOpen();

    // The result text for the chosen paths: one path as it is, several as their common folder and
    // the names below it, NUL-separated.
    static QString resultText(const QStringList &paths);
    // The name patterns the dialog applies for one filter pattern on a case-sensitive file system where
    // names need not carry an extension: "*.*" shows every file, a three-letter extension its longer
    // relatives too ("*.doc" adds "*.doc*").
    static QStringList dialogPatterns(const QString &pattern);

private:
    platform::Prompts &m_prompts;
    QString m_fileName;
    int m_flags = 0;
    QString m_title;
    QString m_filter;
};

} // namespace gathering
