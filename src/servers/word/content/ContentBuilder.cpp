/*
 * Turns the begin/end, text and picture calls of a format reader into platform::Content rows.
 * Depth counters let nested paragraphs, cells and tables fold into the outermost one, and UTF-8
 * piles up in m_text until flushText() turns it into a paragraph row or a piece of the open cell.
 * Each flush and row adds to a character count that sets the over-limit flag; the builder keeps
 * going, so callers poll ok(). finish() flushes what is left and moves the content out.
 */
#include "servers/word/content/ContentBuilder.h"

namespace servers::word {

void ContentBuilder::beginParagraph()
{
    // Paragraphs never nest in a valid document; an inner one is read as part of the outer.
    if (m_paragraphDepth++ == 0 && !m_text.empty())
        flushText();
}

void ContentBuilder::endParagraph()
{
    // An end without a begin is ignored. Every outermost end flushes, even with no text, so an
    // empty paragraph outside a cell still gives an empty row.
    if (m_paragraphDepth == 0)
        return;
    if (--m_paragraphDepth == 0)
        flushText();
}

void ContentBuilder::lineBreak()
{
    // A table row cannot be split, so inside a cell a break separates like a paragraph does.
    flushText();
}

void ContentBuilder::beginTable()
{
    ++m_tableDepth;
    // Only a table outside any cell gets a new number; a table nested in a cell adds its text to
    // that cell.
    if (m_cellDepth == 0) {
        if (!m_text.empty())
            flushText();
        ++m_tableCount;
    }
}

void ContentBuilder::endTable()
{
    if (m_tableDepth > 0)
        --m_tableDepth;
}

void ContentBuilder::beginRow()
{
    // A row of a nested table must not clear the outer row's cells.
    if (m_cellDepth == 0)
        m_rowCells.clear();
}

void ContentBuilder::endRow()
{
    // Rows of nested tables end inside a cell and are skipped; a row with no cells gives nothing.
    if (m_cellDepth != 0 || m_rowCells.isEmpty())
        return;
    emitRow(std::move(m_rowCells), m_tableDepth > 0 ? m_tableCount : 0);
    // Leaves the moved-from list in a known empty state for the next row.
    m_rowCells = QStringList();
}

void ContentBuilder::beginCell()
{
    if (m_cellDepth++ == 0) {
        if (!m_text.empty())
            flushText();
        m_cellText.clear();
    }
}

void ContentBuilder::endCell()
{
    if (m_cellDepth == 0)
        return;
    // Only the outermost cell flushes; a nested cell's end leaves its text in m_text to join the
    // outer cell.
    if (m_cellDepth == 1)
        flushText();
    if (--m_cellDepth == 0) {
        m_rowCells.append(m_cellText);
        m_cellText.clear();
    }
}

void ContentBuilder::appendText(std::string_view utf8)
{
    m_text.append(utf8);
    // UTF-8 takes at most three bytes per UTF-16 unit, so this many bytes is surely too much text.
    if (static_cast<qsizetype>(m_text.size()) > 3 * limits::kMaxTextCharacters)
        m_overLimit = true;
}

void ContentBuilder::appendCharacter(char32_t c)
{
    // Values above U+10FFFF and lone surrogates have no UTF-8 form and become U+FFFD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    // Standard UTF-8 encoding; for example U+00E9 gives 0xC3 (0xC0 | 3) then 0xA9 (0x80 | 0x29).
    if (c < 0x80) {
        m_text.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        m_text.push_back(static_cast<char>(0xC0 | (c >> 6)));
        m_text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        m_text.push_back(static_cast<char>(0xE0 | (c >> 12)));
        m_text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        m_text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        m_text.push_back(static_cast<char>(0xF0 | (c >> 18)));
        m_text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        m_text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        m_text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void ContentBuilder::addPicture(platform::Picture picture)
{
    m_pictures.append(std::move(picture));
}

void ContentBuilder::flushText()
{
    QString text = QString::fromUtf8(m_text.data(), static_cast<qsizetype>(m_text.size()));
    m_text.clear();
    // Inside a cell, pieces join with one space and empty pieces are dropped; the extra counted
    // character stands for that space or the row's separator.
    if (m_cellDepth > 0) {
        if (text.isEmpty())
            return;
        countCharacters(text.size() + 1);
        if (!m_cellText.isEmpty())
            m_cellText.append(QLatin1Char(' '));
        m_cellText.append(text);
        return;
    }
    emitRow(QStringList { std::move(text) }, 0);
}

void ContentBuilder::emitRow(QStringList cells, int table)
{
    // One extra per paragraph for its row end; for a table row, one per cell for the tabs and the
    // row end.
    if (table == 0)
        countCharacters(cells.constFirst().size() + 1);
    else
        countCharacters(cells.size()); // the cells' own text was counted as it arrived
    platform::ContentRow row;
    row.cells = std::move(cells);
    row.table = table;
    row.pictures = std::move(m_pictures);
    m_pictures = QList<platform::Picture>();
    m_content.rows.append(std::move(row));
}

void ContentBuilder::countCharacters(qsizetype count)
{
    m_characters += count;
    if (m_characters > limits::kMaxTextCharacters)
        m_overLimit = true;
}

ReadResult ContentBuilder::failure() const
{
    return ReadResult::failure(ReadStatus::LimitExceeded,
        QStringLiteral("the document has more than %1 characters of text, the most one "
                       "document may give")
            .arg(limits::kMaxTextCharacters));
}

platform::Content ContentBuilder::finish()
{
    if (!m_text.empty())
        flushText();
    if (!m_pictures.isEmpty()) {
        // Pictures after the last row (anchored to the page, say) go with the last row.
        if (m_content.rows.isEmpty())
            emitRow(QStringList { QString() }, 0);
        else
            m_content.rows.last().pictures.append(std::move(m_pictures));
        // Leaves the moved-from list empty.
        m_pictures.clear();
    }
    return std::move(m_content);
}

} // namespace servers::word
