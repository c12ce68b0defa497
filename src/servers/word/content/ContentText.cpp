/*
 * Renders platform::Content rows as plain text and as an HTML fragment. documentText sizes its
 * buffer first and then writes each row's cells with tab and row-end separators; documentHtml
 * walks the rows once, opening a <table> at the first row of a table and closing it when the table
 * number changes or the rows run out.
 */
#include "servers/word/content/ContentText.h"

namespace servers::word {

namespace {

// Each picture becomes an inline <img> whose source carries the bytes in base64 under the
// picture's MIME type, with its stored width and height.
void appendPictures(QString &html, const QList<platform::Picture> &pictures)
{
    for (const platform::Picture &picture : pictures)
        html += QStringLiteral("<img src=\"data:%1;base64,%2\" width=\"%3\" height=\"%4\">")
                    .arg(picture.mimeType.toHtmlEscaped(), QString::fromLatin1(picture.data.toBase64()))
                    .arg(picture.width)
                    .arg(picture.height);
}

QString escapedCell(const QString &text)
{
    QString escaped = text.toHtmlEscaped();
    // A tab in a paragraph (from a plain text file, say) has no HTML form; keep it visible as one.
    escaped.replace(QLatin1Char('\t'), QLatin1String("&#9;"));
    return escaped;
}

} // namespace

QString documentText(const platform::Content &content)
{
    // Counts every cell plus one separator per cell and one per row, at least the final length, so
    // the appends below never reallocate.
    qsizetype size = 0;
    for (const platform::ContentRow &row : content.rows) {
        size += row.cells.size() + 1;
        for (const QString &cell : row.cells)
            size += cell.size();
    }
    QString text;
    text.reserve(size);
    for (const platform::ContentRow &row : content.rows) {
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            if (i > 0)
                text += QLatin1Char('\t');
            text += row.cells.at(i);
        }
        text += QLatin1Char('\r');
    }
    return text;
}

QString documentHtml(const platform::Content &content)
{
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>");
    int openTable = 0;
    for (const platform::ContentRow &row : content.rows) {
        // A paragraph or a row with another table number closes the open table, so two adjacent
        // tables numbered 1 and 2 give two <table> elements.
        if (openTable != 0 && row.table != openTable) {
            html += QLatin1String("</table>");
            openTable = 0;
        }
        if (row.table == 0) {
            html += QLatin1String("<p>");
            // A paragraph row normally has one cell; any more are kept apart by tabs.
            html += escapedCell(row.cells.join(QLatin1Char('\t')));
            appendPictures(html, row.pictures);
            html += QLatin1String("</p>");
            continue;
        }
        if (openTable == 0) {
            html += QLatin1String("<table border=\"1\">");
            openTable = row.table;
        }
        html += QLatin1String("<tr>");
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            html += QLatin1String("<td>");
            html += escapedCell(row.cells.at(i));
            // Pictures of a table row go into its last cell.
            if (i + 1 == row.cells.size())
                appendPictures(html, row.pictures);
            html += QLatin1String("</td>");
        }
        html += QLatin1String("</tr>");
    }
    // A table that runs to the last row is closed here.
    if (openTable != 0)
        html += QLatin1String("</table>");
    html += QLatin1String("</body></html>");
    return html;
}

} // namespace servers::word
