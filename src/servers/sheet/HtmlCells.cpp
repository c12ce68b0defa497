/*
 * Reads pasted HTML into a grid of cell text in one forward scan. read walks the markup, giving
 * text runs to appendText and tag names to tag. tag decides, from the table depth and whether a
 * row or cell is open, when to end a cell, a row or a paragraph. Text gathers in m_text until
 * endCell moves it into m_row, or endParagraph adds it as a row of one cell. Only tr, td and th of
 * the outermost table make cells.
 */
#include "servers/sheet/HtmlCells.h"

#include "servers/sheet/CellReference.h"

namespace servers::sheet {

namespace {

bool isHtmlSpace(char16_t c)
{
    // Only the HTML whitespace characters collapse; other Unicode spaces stay as text.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Decodes the entity that starts at text[i] == '&'; on success appends it and returns the index
// after it, else returns i.
qsizetype decodeEntity(QStringView text, qsizetype i, QString &out)
{
    // The name must end within 10 code units of the '&', e.g. "&amp;" has its ';' at i + 4;
    // anything longer is left undecoded.
    const qsizetype semicolon = text.indexOf(u';', i);
    if (semicolon < 0 || semicolon - i > 10)
        return i;
    const QStringView name = text.mid(i + 1, semicolon - i - 1);
    char32_t code = 0;
    if (name.startsWith(u'#')) {
        bool ok = false;
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        // "#x41" reads "41" as hex (0x41), "#65" reads "65" as decimal; both give 'A'.
        const uint value = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
        // Zero, values past U+10FFFF and lone surrogate values are refused, so the caller keeps
        // the '&' as text.
        if (!ok || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return i;
        code = value;
    } else if (name == u"amp") {
        code = u'&';
    } else if (name == u"lt") {
        code = u'<';
    } else if (name == u"gt") {
        code = u'>';
    } else if (name == u"quot") {
        code = u'"';
    } else if (name == u"apos") {
        code = u'\'';
    } else if (name == u"nbsp") {
        code = 0xA0;
    } else {
        return i;
    }
    // fromUcs4 yields a surrogate pair for code points above U+FFFF.
    out.append(QString::fromUcs4(&code, 1));
    return semicolon + 1;
}

class HtmlCellReader
{
public:
    platform::CellGrid read(QStringView html);

private:
    void appendText(QStringView text);
    void lineBreak();
    void endParagraph();
    void endCell();
    void endRow();
    void tag(QStringView name, bool closing);

    platform::CellGrid m_grid;
    QStringList m_row;
    QString m_text; // the cell or paragraph being read
    bool m_inRow = false;
    bool m_inCell = false;
    // Counts the open table tags, so nested tables can be told apart from the outermost.
    int m_tableDepth = 0;
};

platform::CellGrid HtmlCellReader::read(QStringView html)
{
    qsizetype i = 0;
    while (i < html.size()) {
        // A text run reaches to the next '<' or to the end of the input.
        if (html[i] != u'<') {
            const qsizetype next = html.indexOf(u'<', i);
            const qsizetype stop = next < 0 ? html.size() : next;
            appendText(html.mid(i, stop - i));
            i = stop;
            continue;
        }
        if (html.mid(i, 4) == u"<!--") {
            const qsizetype close = html.indexOf(u"-->", i + 4);
            // An unclosed comment swallows the rest of the input.
            i = close < 0 ? html.size() : close + 3;
            continue;
        }
        const qsizetype close = html.indexOf(u'>', i);
        // A '<' with no '>' after it ends the scan, and the text after it is dropped.
        if (close < 0)
            break;
        QStringView inside = html.mid(i + 1, close - i - 1);
        i = close + 1;
        const bool closing = inside.startsWith(u'/');
        if (closing)
            inside = inside.mid(1);
        qsizetype nameEnd = 0;
        // The name is the leading letters and digits, so "<br/>" gives "br" and "<td class=x>"
        // gives "td".
        while (nameEnd < inside.size() && (inside[nameEnd].isLetterOrNumber()))
            ++nameEnd;
        const QString name = inside.left(nameEnd).toString().toLower();
        if (!closing && (name == u"script" || name == u"style" || name == u"head" || name == u"title")) {
            const qsizetype end = html.indexOf(QString(QStringLiteral("</") + name), i, Qt::CaseInsensitive);
            if (end < 0)
                break;
            // The scan resumes at the closing tag, which tag() then ignores; with no closing tag,
            // everything after is dropped.
            i = end;
            continue;
        }
        tag(name, closing);
    }
    // A table still open at the end gives up its open row.
    if (m_tableDepth > 0)
        endRow();
    endParagraph();
    return std::move(m_grid);
}

void HtmlCellReader::appendText(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text[i].unicode();
        if (isHtmlSpace(c)) {
            // A run of whitespace becomes one space, never at the start and never after a line
            // break, e.g. "a \n b" gives "a b".
            if (!m_text.isEmpty() && !m_text.endsWith(u' ') && !m_text.endsWith(u'\n'))
                m_text.append(u' ');
            ++i;
        } else if (c == u'&') {
            const qsizetype after = decodeEntity(text, i, m_text);
            // An '&' that starts no known entity stays as a literal character.
            if (after == i) {
                m_text.append(u'&');
                ++i;
            } else {
                i = after;
            }
        } else {
            m_text.append(QChar(c));
            ++i;
        }
    }
}

void HtmlCellReader::lineBreak()
{
    // The space before a break is dropped, so "a <br>b" gives "a\nb".
    if (m_text.endsWith(u' '))
        m_text.chop(1);
    m_text.append(u'\n');
}

void HtmlCellReader::endParagraph()
{
    const QString text = m_text.trimmed();
    m_text.clear();
    // Paragraphs that are blank after trimming add no row.
    if (!text.isEmpty())
        m_grid.append(QStringList { text });
}

void HtmlCellReader::endCell()
{
    if (!m_inCell)
        return;
    // Cells past kMaxColumns are dropped, but the row is still kept.
    if (m_row.size() < kMaxColumns)
        m_row.append(m_text.trimmed());
    m_text.clear();
    m_inCell = false;
}

void HtmlCellReader::endRow()
{
    endCell();
    // A row is added only when one was open, even with no cells, so repeated row ends add nothing.
    if (m_inRow)
        m_grid.append(std::move(m_row));
    m_row = QStringList();
    m_inRow = false;
}

void HtmlCellReader::tag(QStringView name, bool closing)
{
    const bool block = name == u"p" || name == u"div" || name == u"li" || name == u"ul" || name == u"ol"
        || name == u"blockquote" || name == u"pre" || name == u"hr" || name == u"dt" || name == u"dd"
        || (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6');
    if (name == u"table") {
        // Only the outermost table ends the pending paragraph when it opens and the open row when
        // it closes; a closing tag with no table open is ignored.
        if (!closing && ++m_tableDepth == 1)
            endParagraph();
        else if (closing && m_tableDepth > 0 && --m_tableDepth == 0)
            endRow();
        return;
    }
    // At depth 1, a td without a tr opens a row implicitly, and a new td first ends any unclosed
    // cell.
    if (m_tableDepth == 1 && (name == u"tr" || name == u"td" || name == u"th")) {
        if (name == u"tr") {
            endRow();
            m_inRow = !closing;
        } else if (closing) {
            endCell();
        } else {
            endCell();
            m_inRow = true;
            m_inCell = true;
            m_text.clear();
        }
        return;
    }
    if (m_tableDepth > 0) {
        // Inside a cell, breaks and blocks become line breaks; text between cells is not kept.
        if (!m_inCell)
            m_text.clear();
        else if ((name == u"td" || name == u"th") && !closing && !m_text.isEmpty())
            appendText(u" ");
        else if (name == u"br" || ((block || name == u"tr") && !m_text.trimmed().isEmpty()))
            lineBreak();
        return;
    }
    // Outside tables, both opening and closing block tags end the paragraph, so each block becomes
    // its own row.
    if (name == u"br" || block)
        endParagraph();
}

} // namespace

platform::CellGrid cellsFromHtml(QStringView html)
{
    // A reader serves one call, since read moves its grid out.
    HtmlCellReader reader;
    return reader.read(html);
}

} // namespace servers::sheet
