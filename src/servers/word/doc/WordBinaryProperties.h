#pragma once

#include "servers/word/content/CfbByteSpan.h"
#include "servers/word/doc/WordBinaryFib.h"

#include <optional>

namespace servers::word {

// What the paragraph properties say about a paragraph's place in a table.
struct WordBinaryParagraphTable
{
    bool inTable = false; // sprmPFInTable or a table depth of 1 or more
    bool rowEnd = false; // sprmPFTtp: the mark ends a table row
    int depth = 0; // sprmPItap: 1 for an outer table, more for nested ones
    bool innerRowEnd = false; // sprmPFInnerTtp: the mark ends a nested table's row
};

// Looks up paragraph and character properties through the bin tables of the FIB ([MS-DOC]
// 2.8.6 PlcBteChpx, 2.8.7 PlcBtePapx) and their formatted disk pages (2.9.74 ChpxFkp, 2.9.176
// PapxFkp). Both are optional parts of a file: every lookup may give nothing.
class WordBinaryProperties final
{
public:
    WordBinaryProperties(const WordBinaryFib &fib, ByteSpan table, ByteSpan wordDocument);

    // True when the paragraph bin table is there and well formed.
    bool hasParagraphProperties() const { return m_papxCount > 0; }

    // The table properties of the paragraph whose mark lies at byte fc of the WordDocument
    // stream, or nothing when they cannot be read.
    std::optional<WordBinaryParagraphTable> paragraphAt(qint64 fc) const;

    // sprmCPicLocation of the character at byte fc: where its picture lies in the Data stream.
    std::optional<quint32> pictureLocationAt(qint64 fc) const;

private:
    // The grpprl (property list) that the page of the bin table gives for fc; empty when none.
    ByteSpan propertiesAt(ByteSpan plc, qint64 count, qint64 fc, bool paragraph) const;

    ByteSpan m_wordDocument;
    ByteSpan m_papx;
    ByteSpan m_chpx;
    qint64 m_papxCount = 0;
    qint64 m_chpxCount = 0;
};

} // namespace servers::word
