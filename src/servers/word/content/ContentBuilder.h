#pragma once

#include "platform/Content.h"
#include "servers/word/content/ReadResult.h"

#include <QStringList>

#include <string>
#include <string_view>

namespace servers::word {

// Collects a document's content in reading order while a reader walks its structure, so that
// every format maps to rows the same way:
// - a paragraph is one row with one cell; a manual line break ends the row and starts another;
// - a table row is one row with a cell per column and the table's 1-based number; paragraphs in a
//   cell (and everything in a table nested in it) are joined by a single space, empty ones left out;
// - a picture belongs to the row being built when it is met.
// Text is collected as UTF-8 and converted once per row. The text of one document is capped.
class ContentBuilder final
{
public:
    void beginParagraph();
    void endParagraph();
    void lineBreak();

    void beginTable();
    void endTable();
    void beginRow();
    void endRow();
    void beginCell();
    void endCell();

    void appendText(std::string_view utf8);
    void appendCharacter(char32_t character);
    void addPicture(platform::Picture picture);

    // Whether a paragraph is open (text boxes met there are read after it).
    bool inParagraph() const { return m_paragraphDepth > 0; }
    // The current paragraph's text so far ends in white space (or is empty).
    bool endsInSpace() const { return m_text.empty() || m_text.back() == ' '; }

    // False once the text cap was passed; then failure() says so.
    bool ok() const { return !m_overLimit; }
    ReadResult failure() const;

    // The finished content (moves it out).
    platform::Content finish();

private:
    void flushText();
    void emitRow(QStringList cells, int table);
    void countCharacters(qsizetype count);

    std::string m_text; // the open paragraph or cell piece, UTF-8
    int m_paragraphDepth = 0;
    int m_tableDepth = 0;
    int m_cellDepth = 0;
    int m_tableCount = 0;
    QStringList m_rowCells;
    QString m_cellText;
    QList<platform::Picture> m_pictures; // waiting for the row they stand in
    platform::Content m_content;
    qsizetype m_characters = 0;
    bool m_overLimit = false;
};

} // namespace servers::word
