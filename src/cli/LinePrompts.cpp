/*
 * Turns each error box into one escaped line on the given stream, and answers every Yes/No
 * question Yes. A box text that ends in the run's statement tail is split into a description and a
 * statement number. Statements in the document ranges are charged to the current document, which
 * is then recorded as failed. Every error box counts as one failure.
 */
#include "cli/LinePrompts.h"

#include <QRegularExpression>

namespace cli {

namespace {

// The statements of a run that work on one document; other failures concern the run as a whole.
bool isDocumentStatement(int statement)
{
    return (statement >= 116 && statement <= 130) || (statement >= 194 && statement <= 208)
        || (statement >= 218 && statement <= 288);
}

} // namespace

LinePrompts::LinePrompts(std::FILE *out, std::function<QString()> currentDocument, std::function<void()> beforeLine)
    : m_out(out)
    , m_currentDocument(std::move(currentDocument))
    , m_beforeLine(std::move(beforeLine))
{ }

platform::Prompts::Answer LinePrompts::messageBox(const QString &text, Buttons buttons, Icon, const QString &)
{
    // Questions are not counted as failures and write nothing.
    if (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel)
        return Answer::Yes;
    int statement = -1;
    const QString description = descriptionOf(text, &statement);
    ++m_failures;
    // For a whole-run statement, a text without the tail, or no currentDocument callback, the line
    // carries no path prefix.
    if (statement >= 0 && isDocumentStatement(statement) && m_currentDocument) {
        const QString document = m_currentDocument();
        m_failedDocuments.insert(document);
        writeLine(escaped(document) + QStringLiteral(": ") + escaped(description));
    } else {
        writeLine(escaped(description));
    }
    // OkCancel boxes are answered Cancel; any other button set gets Ok.
    return buttons == Buttons::OkCancel ? Answer::Cancel : Answer::Ok;
}

QString LinePrompts::escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\r')
            out += QStringLiteral("\\r");
        else if (u == '\n')
            out += QStringLiteral("\\n");
        else if (u == '\t')
            out += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\x{%1}").arg(u, 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString LinePrompts::descriptionOf(const QString &boxText, int *statement)
{
    // The tail is CR LF, then "in NAME.Form1.METHOD at line N", then two CRs. lastIndexOf takes
    // the final match, so earlier look-alike text stays in the description.
    static const QRegularExpression tail(QStringLiteral("\r\nin \\S+\\.Form1\\.\\w+ at line (\\d+)\r\r"));
    QRegularExpressionMatch match;
    const qsizetype at = boxText.lastIndexOf(tail, -1, &match);
    if (at < 0) {
        *statement = -1;
        return boxText;
    }
    *statement = match.captured(1).toInt();
    return boxText.left(at);
}

void LinePrompts::writeLine(const QString &line)
{
    if (m_beforeLine)
        m_beforeLine();
    const QByteArray bytes = (QStringLiteral("paragrid-import: ") + line + QLatin1Char('\n')).toUtf8();
    // Written as UTF-8 and flushed at once, so each line is out before the run goes on.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), m_out);
    std::fflush(m_out);
}

} // namespace cli
