/*
 * Implements Prompts with Qt's modal dialogs, all parented to the widget given at construction.
 * Message and input texts have their carriage returns turned into line feeds before they are
 * shown. Message box results are mapped to Answer, and closing the window counts as the box's
 * escape answer. File dialog filters get their name patterns appended to the captions.
 */
#include "platform/QtPrompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace platform {

QtPrompts::QtPrompts(QWidget *parent)
    : m_parent(parent)
{ }

Prompts::Answer QtPrompts::messageBox(const QString &text, Buttons buttons, Icon icon, const QString &title)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    // The boxes carry carriage returns from the original texts; Qt breaks lines only at line feeds.
    QString shown = text;
    // The pairs are replaced first, so "\r\n" becomes one break rather than two.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    }
    // exec returns the standard button that was pressed; any result not listed here goes on to the
    // escape rules below.
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: break;
    }
    // A box closed by its window button counts as its escape answer.
    if (buttons == Buttons::YesNo)
        return Answer::No;
    // A box with only Ok answers Ok however it is closed.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return Answer::Cancel;
}

QString QtPrompts::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    QString shown = prompt;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, title, shown, QLineEdit::Normal, defaultText, &ok);
    // A confirmed empty entry also returns the empty string, so callers cannot tell it from a
    // cancel.
    return ok ? text : QString();
}

QStringList QtPrompts::openFiles(const FileOpenRequest &request)
{
    QStringList filters = request.filters;
    QFileDialog::Options options;
    // Example: caption "Word Documents (*.doc)" with patterns "*.doc *.doc*" becomes "Word
    // Documents (*.doc) (*.doc *.doc*)"; captions beyond the last pattern stay unchanged.
    if (!request.patterns.isEmpty()) {
        // Qt filters by the last parenthesised part and, with the details hidden, shows the rest:
        // the caption stays exactly as given while the patterns follow this platform's names.
        for (qsizetype i = 0; i < filters.size() && i < request.patterns.size(); ++i)
            filters[i] += QStringLiteral(" (%1)").arg(request.patterns.at(i));
        options |= QFileDialog::HideNameFilterDetails;
    }
    // Qt expects the filters in a single string separated by ";;".
    const QString filter = filters.join(QLatin1String(";;"));
    if (request.multiSelect)
        return QFileDialog::getOpenFileNames(m_parent, request.title, QString(), filter, nullptr, options);
    const QString file = QFileDialog::getOpenFileName(m_parent, request.title, QString(), filter, nullptr, options);
    // A cancelled single choice gives an empty list, the same as a cancelled multiple choice.
    return file.isEmpty() ? QStringList() : QStringList { file };
}

QString QtPrompts::browseForFolder(const QString &prompt)
{
    // Qt returns an empty string when the dialog is cancelled.
    return QFileDialog::getExistingDirectory(m_parent, prompt);
}

} // namespace platform
