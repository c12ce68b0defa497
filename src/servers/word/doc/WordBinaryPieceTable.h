#pragma once

#include "servers/word/content/CfbByteSpan.h"
#include "servers/word/cfb/CfbError.h"
#include "servers/word/doc/WordBinaryFib.h"

#include <optional>
#include <vector>

namespace servers::word {

// One run of text, [MS-DOC] 2.9.177 Pcd: characters [cpStart, cpEnd) stored from byteOffset in the
// WordDocument stream, one byte each (8-bit) or two (UTF-16LE).
struct WordBinaryPiece
{
    quint32 cpStart = 0;
    quint32 cpEnd = 0;
    qint64 byteOffset = 0;
    bool compressed = false;
    // A tracked deletion set or cleared by the piece's property modifier (Prm, 2.9.213): files
    // saved fast mark text deleted there instead of in its character properties.
    std::optional<bool> deleted;

    qint64 bytesPerChar() const { return compressed ? 1 : 2; }
};

// The piece table of the CLX ([MS-DOC] 2.9.38), cut to the main text; a Word 6/95 file saved in
// full has one piece of 8-bit text from fcMin.
class WordBinaryPieceTable final
{
public:
    // Reads the CLX from the table stream (Word 6/95: the WordDocument stream) and checks it: the
    // CPs of every piece strictly increasing, the pieces of the main text inside the WordDocument
    // stream and reaching the main text's end.
    static std::optional<WordBinaryPieceTable> read(
        const WordBinaryFib &fib, ByteSpan table, ByteSpan wordDocument, CfbError &error);

    // The pieces covering [0, ccpText), the last one cut at ccpText.
    const std::vector<WordBinaryPiece> &pieces() const { return m_pieces; }

    // The pieces covering [from, to) of the character space that all stories share (notes, text
    // boxes, ...), cut to it; empty when the pieces do not cover it or one lies outside wordDocument.
    std::vector<WordBinaryPiece> piecesIn(quint32 from, quint32 to, ByteSpan wordDocument) const;

private:
    std::vector<WordBinaryPiece> m_pieces;
    std::vector<WordBinaryPiece> m_all; // every piece of the table, uncut and unchecked
};

} // namespace servers::word
