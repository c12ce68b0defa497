#pragma once

#include "servers/word/content/CfbByteSpan.h"
#include "servers/word/cfb/CfbError.h"

#include <optional>

namespace servers::word {

// A (file offset, byte count) pair of the FIB pointing into the table stream, [MS-DOC] 2.5.6.
struct FcLcb
{
    quint32 fc = 0;
    quint32 lcb = 0;
};

// The parts of the file information block ([MS-DOC] 2.5.1) that text extraction needs. Word 6.0
// and Word 95 files have a shorter block of their own: 8-bit text, no table stream (every offset
// points into the WordDocument stream), bin tables with 16-bit page numbers and one-byte sprms.
struct WordBinaryFib
{
    quint16 nFib = 0;
    bool word6 = false; // a Word 6.0 or Word 95 file
    bool complex = false; // fComplex: fast-saved, the text lies in pieces (always read so from Word 97 on)
    bool encrypted = false; // fEncrypted: password-protected (RC4 or XOR obfuscation)
    bool tableIsOne = false; // fWhichTblStm: the table stream is "1Table", else "0Table"
    quint16 lid = 0; // the language of the program that saved the file
    quint32 fcMin = 0; // Word 6/95: where the text starts in the WordDocument stream
    quint32 ccpText = 0; // characters of the main document text
    quint32 cpTextBoxes = 0; // where the text-box story starts: after the text, notes, headers and comments
    quint32 ccpTxbx = 0; // characters of the text-box story
    FcLcb clx; // the piece table
    FcLcb plcfBteChpx; // character property pages (optional)
    FcLcb plcfBtePapx; // paragraph property pages (optional)
    FcLcb sttbfFfn; // the font table (optional)
    FcLcb stshf; // the style sheet (optional)
    FcLcb plfLst; // list definitions, Word 97 and later (optional)
    FcLcb plfLfo; // list overrides, Word 97 and later (optional)
    FcLcb plcSpaMom; // the shapes anchored in the main text (optional)
    FcLcb plcfTxbxTxt; // the text boxes' stories and their shapes (optional)
    FcLcb dggInfo; // the drawings: which shapes form groups (optional)

    // Reads the FIB at the start of the WordDocument stream. Fails for another format, a format
    // older than Word 6 (Unsupported), a password-protected file (Encrypted) or a FIB cut short.
    static std::optional<WordBinaryFib> parse(ByteSpan wordDocument, CfbError &error);

    QString tableStreamName() const { return tableIsOne ? QStringLiteral("1Table") : QStringLiteral("0Table"); }
};

} // namespace servers::word
