#pragma once

#include "platform/Content.h"

#include <QString>

namespace servers::word {

// Turns a stream of text and structure events into content rows; shared by the .doc and RTF
// readers. A paragraph becomes a row of one cell; paragraphs inside a table cell are joined by
// a space; a table row becomes a row of cells carrying its table's 1-based number; pictures go
// with the row they stand in. Text past limits::kMaxTextCharacters is refused (limitHit()).
class WordBinaryContentBuilder final
{
public:
    // Appends text to the current paragraph; false once the text limit is passed.
    bool addText(QStringView text);
    bool addChar(QChar c) { return addText(QStringView(&c, 1)); }

    // Adds a picture to the row being built.
    void addPicture(platform::Picture picture);

    // Ends a paragraph; inTable: it lies in a table cell, so it joins the cell's other paragraphs.
    void endParagraph(bool inTable);
    // A page or section break: ends a paragraph that holds text; a paragraph holding nothing but
    // breaks gives no row at all.
    void pageBreak();
    // Ends a table cell (its last paragraph included).
    void endCell();
    // Ends a table row; consecutive rows form one table.
    void endRow();

    // True while cells of a row have been ended but the row has not.
    bool rowOpen() const { return !m_cells.isEmpty(); }

    bool limitHit() const { return m_limitHit; }
    // Takes the text as past the limit (text read elsewhere for this document passed it).
    void stopAtLimit() { m_limitHit = true; }

    // Ends what is open and appends rows built elsewhere (a text box's); their tables keep apart
    // from this builder's. False once the text limit is passed.
    bool appendRows(platform::Content rows);

    // Ends whatever is open and gives the rows.
    platform::Content finish();

private:
    void pushRow(QStringList cells, int table);
    // Ends an unfinished table row and a paragraph that holds anything.
    void closeOpen();

    platform::Content m_content;
    QString m_paragraph;
    QStringList m_cellParagraphs;
    QStringList m_cells;
    QList<platform::Picture> m_pictures;
    bool m_onlyBreaks = false;
    bool m_lastRowInTable = false;
    int m_tables = 0;
    qsizetype m_characters = 0;
    bool m_limitHit = false;
};

} // namespace servers::word
