#pragma once

#include "servers/word/doc/WordBinaryPieceTable.h"
#include "servers/word/doc/WordBinaryProperties.h"
#include "servers/word/doc/WordBinaryTextBoxes.h"
#include "servers/word/content/ReadResult.h"

#include <string>

namespace servers::word {

class WordBinaryAutoNumbers;
class WordBinaryCodePage;
class WordBinaryContentBuilder;
class WordBinaryLists;
class WordBinaryStyles;
class WordBinaryTextBoxes;

// Walks the main text of a .doc piece by piece and turns its special characters ([MS-DOC]
// 2.8.25 and 2.4.1) into content: paragraph and cell marks, line and page breaks, fields (their
// results only), pictures from the Data stream.
class WordBinaryText final
{
public:
    // codePage: decodes the 8-bit text of a Word 6/95 file; without it, 8-bit text is Windows-1252.
    WordBinaryText(ByteSpan wordDocument, const WordBinaryProperties &properties, ByteSpan data,
        WordBinaryCodePage *codePage = nullptr);

    // Numbered paragraphs start with their label and one space (Word 97 and later).
    void setNumbering(WordBinaryLists *lists, const WordBinaryStyles *styles);
    // The same from the paragraphs' own number descriptions (Word 6/95).
    void setNumbering(WordBinaryAutoNumbers *autoNumbers) { m_autoNumbers = autoNumbers; }

    // The text of the boxes anchored in the main text follows the paragraph (or table row) that
    // anchors it; boxes with no anchor found follow the main text.
    void setTextBoxes(WordBinaryTextBoxes *boxes, const WordBinaryPieceTable *pieceTable);

    // The content of the pieces; LimitExceeded when the text passes limits::kMaxTextCharacters.
    ReadResult convert(const std::vector<WordBinaryPiece> &pieces);

private:
    void walk(const std::vector<WordBinaryPiece> &pieces);
    const WordBinaryCharacterRun &runAt(qint64 fc);
    void legacyByte(qint64 fc);
    void character(char16_t c, qint64 fc);
    void anchor(quint32 cp);
    void placeTextBoxes(const std::vector<WordBinaryCpRange> &stories);
    void numberParagraph(char16_t first, qint64 fc);
    QString labelOf(const WordBinaryParagraph &paragraph);
    void cellMark(qint64 fc);
    bool inTableAt(qint64 fc) const;
    void picture(qint64 fc);

    ByteSpan m_wordDocument;
    const WordBinaryProperties &m_properties;
    ByteSpan m_data;
    WordBinaryCodePage *m_codePage = nullptr;
    WordBinaryLists *m_lists = nullptr;
    const WordBinaryStyles *m_styles = nullptr;
    WordBinaryAutoNumbers *m_autoNumbers = nullptr;
    WordBinaryTextBoxes *m_boxes = nullptr;
    const WordBinaryPieceTable *m_pieceTable = nullptr;
    std::vector<WordBinaryCpRange> m_pendingBoxes; // anchored in the paragraph or row being read
    quint32 m_cp = 0; // the character being read
    std::optional<bool> m_pieceDeleted; // what the piece being read says of deletion
    bool m_paragraphStart = true;
    WordBinaryCharacterRun m_run; // the properties of the characters in [m_runStart, m_runEnd)
    qint64 m_runStart = 0;
    qint64 m_runEnd = 0;
    qint64 m_dataCursor = 0;
    int m_pictures = 0;

    // One entry per open field: true once its separator has passed (its result is showing).
    std::vector<bool> m_fields;
    qsizetype m_fieldsInCode = 0;
    char16_t m_previous = 0;
    std::u16string m_plain; // a run of plain text on its way to the builder
    WordBinaryContentBuilder *m_builder = nullptr;
};

} // namespace servers::word
