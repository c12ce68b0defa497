#pragma once

#include "servers/word/content/CfbByteSpan.h"
#include "servers/word/doc/WordBinaryFib.h"

#include <functional>
#include <optional>

namespace servers::word {

// What the paragraph properties say about a paragraph: its place in a table, its style and its
// list.
struct WordBinaryParagraph
{
    bool inTable = false; // sprmPFInTable or a table depth of 1 or more
    bool rowEnd = false; // sprmPFTtp: the mark ends a table row
    int depth = 0; // sprmPItap: 1 for an outer table, more for nested ones
    bool innerRowEnd = false; // sprmPFInnerTtp: the mark ends a nested table's row
    int istd = 0; // the paragraph style
    std::optional<int> ilfo; // sprmPIlfo: the list (1-based; 0 takes the paragraph out of its style's list)
    std::optional<int> ilvl; // sprmPIlvl: the level in that list
    int autoNumberLevel = 0; // Word 6/95 sprmPNLvlAnm: 1-9 outline levels, 10 and up numbered
    ByteSpan autoNumber; // Word 6/95 sprmPAnld: the description of the paragraph's number
};

// The character properties that decide whether and how text is read, and where their run ends.
struct WordBinaryCharacterRun
{
    std::optional<quint16> ftc; // sprmCFtc: the font, an index into the font table
    std::optional<quint16> lid; // sprmCLid: the language
    bool deleted = false; // sprmCFRMarkDel: a tracked deletion, not part of the text
    qint64 end = 0; // the first byte of the WordDocument stream past the run
};

// A toggle operand ([MS-DOC] 2.9.325 ToggleOperand): 1 on, 0 off, 0x80 as the style has it (a
// style is never a revision), 0x81 the opposite of the style.
bool isToggleOn(quint8 operand);

// Calls visit(sprm, operandOffset) for each property modifier of a grpprl ([MS-DOC] 2.2.5.1, or the
// one-byte sprms of Word 6/95); stops at one that overruns or whose size cannot be told.
void forEachSprm(ByteSpan grpprl, bool word6, const std::function<void(quint16, qint64)> &visit);

// Looks up paragraph and character properties through the bin tables of the FIB ([MS-DOC]
// 2.8.6 PlcBteChpx, 2.8.7 PlcBtePapx) and their formatted disk pages (2.9.74 ChpxFkp, 2.9.176
// PapxFkp). Both are optional parts of a file: every lookup may give nothing.
class WordBinaryProperties final
{
public:
    WordBinaryProperties(const WordBinaryFib &fib, ByteSpan table, ByteSpan wordDocument);

    // True when the paragraph bin table is there and well formed.
    bool hasParagraphProperties() const { return m_papxCount > 0; }

    // The properties of the paragraph whose mark lies at byte fc of the WordDocument stream, or
    // nothing when they cannot be read.
    std::optional<WordBinaryParagraph> paragraphAt(qint64 fc) const;

    // The character run holding byte fc, or nothing when it cannot be read.
    std::optional<WordBinaryCharacterRun> characterAt(qint64 fc) const;

    // sprmCPicLocation of the character at byte fc: where its picture lies in the Data stream.
    std::optional<quint32> pictureLocationAt(qint64 fc) const;

private:
    struct Exception
    {
        ByteSpan grpprl;
        int istd = 0;
        qint64 end = 0;
    };
    // The properties that the page of the bin table gives for fc; nothing when none.
    std::optional<Exception> propertiesAt(ByteSpan plc, qint64 count, qint64 fc, bool paragraph) const;

    ByteSpan m_wordDocument;
    ByteSpan m_papx;
    ByteSpan m_chpx;
    qint64 m_papxCount = 0;
    qint64 m_chpxCount = 0;
    bool m_word6 = false;
};

} // namespace servers::word
