/*
 * Builds content for the binary Word reader: text goes into the open paragraph, paragraphs into
 * cells, cells into rows, under a cap on the characters of the whole document. Consecutive table
 * rows share one table number and a paragraph outside a table starts the count again. closeOpen()
 * ends any open row or paragraph; appendRows() uses it before adding rows built elsewhere with
 * their table numbers shifted, and finish() uses it before moving the content out.
 */
#include "servers/word/content/WordBinaryContentBuilder.h"

#include "servers/word/content/ReadResult.h"

namespace servers::word {

bool WordBinaryContentBuilder::addText(QStringView text)
{
    if (m_limitHit)
        return false;
    // Compares against what is left of the cap so the sum cannot overflow; text that would pass it
    // is not added at all, and every later call fails.
    if (text.size() > limits::kMaxTextCharacters - m_characters) {
        m_limitHit = true;
        return false;
    }
    m_characters += text.size();
    m_paragraph.append(text);
    return true;
}

void WordBinaryContentBuilder::addPicture(platform::Picture picture)
{
    m_pictures.append(std::move(picture));
}

void WordBinaryContentBuilder::pushRow(QStringList cells, int table)
{
    platform::ContentRow row;
    row.cells = std::move(cells);
    row.table = table;
    row.pictures = std::move(m_pictures);
    m_pictures.clear();
    m_content.rows.append(std::move(row));
}

void WordBinaryContentBuilder::endParagraph(bool inTable)
{
    // A paragraph with nothing but page breaks, no text and no pictures, gives no row.
    const bool onlyBreaks = m_onlyBreaks;
    m_onlyBreaks = false;
    if (inTable) {
        // Empty paragraphs in a cell are left out of its text.
        if (!m_paragraph.isEmpty())
            m_cellParagraphs.append(m_paragraph);
        m_paragraph.clear();
        return;
    }
    // A table row whose end mark never came is closed by the first paragraph after it.
    if (rowOpen() || !m_cellParagraphs.isEmpty())
        endRow();
    // The next table row after this paragraph starts a new table number.
    m_lastRowInTable = false;
    if (onlyBreaks && m_paragraph.isEmpty() && m_pictures.isEmpty())
        return;
    pushRow({ m_paragraph }, 0);
    m_paragraph.clear();
}

void WordBinaryContentBuilder::pageBreak()
{
    // Text before a page break outside a table becomes its own paragraph; the break then marks the
    // empty paragraph that follows it.
    if (!m_paragraph.isEmpty() && m_cellParagraphs.isEmpty() && !rowOpen())
        endParagraph(false);
    m_onlyBreaks = m_paragraph.isEmpty();
}

void WordBinaryContentBuilder::endCell()
{
    if (!m_paragraph.isEmpty())
        m_cellParagraphs.append(m_paragraph);
    m_paragraph.clear();
    // An empty cell still adds an empty string, so later columns keep their positions.
    m_cells.append(m_cellParagraphs.join(QLatin1Char(' ')));
    m_cellParagraphs.clear();
    m_onlyBreaks = false;
}

void WordBinaryContentBuilder::endRow()
{
    if (!m_paragraph.isEmpty() || !m_cellParagraphs.isEmpty())
        endCell();
    // A row with no cells and no pictures is dropped without a table number.
    if (m_cells.isEmpty() && m_pictures.isEmpty())
        return;
    if (!m_lastRowInTable)
        ++m_tables;
    m_lastRowInTable = true;
    QStringList cells = std::move(m_cells);
    m_cells.clear();
    pushRow(std::move(cells), m_tables);
}

void WordBinaryContentBuilder::closeOpen()
{
    if (rowOpen() || !m_cellParagraphs.isEmpty())
        endRow();
    if (!m_paragraph.isEmpty() || !m_pictures.isEmpty())
        endParagraph(false);
}

bool WordBinaryContentBuilder::appendRows(platform::Content rows)
{
    closeOpen();
    int tables = 0;
    for (platform::ContentRow &row : rows.rows) {
        for (const QString &cell : std::as_const(row.cells)) {
            // The cap is checked cell by cell; on failure the rows added before stay in the
            // content.
            if (m_limitHit || cell.size() > limits::kMaxTextCharacters - m_characters) {
                m_limitHit = true;
                return false;
            }
            m_characters += cell.size();
        }
        tables = qMax(tables, row.table);
        // Incoming table numbers move past the tables counted so far: with two tables already,
        // table 1 becomes 3.
        if (row.table > 0)
            row.table += m_tables;
        m_content.rows.append(std::move(row));
    }
    m_tables += tables;
    // So a native table row after these rows starts a new table number.
    m_lastRowInTable = false;
    return true;
}

platform::Content WordBinaryContentBuilder::finish()
{
    closeOpen();
    platform::Content content = std::move(m_content);
    // Leaves the builder with empty content after the move.
    m_content = {};
    return content;
}

} // namespace servers::word
