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

// The parts of the file information block ([MS-DOC] 2.5.1) that text extraction needs.
struct WordBinaryFib
{
    quint16 nFib = 0;
    bool encrypted = false; // fEncrypted: password-protected (RC4 or XOR obfuscation)
    bool tableIsOne = false; // fWhichTblStm: the table stream is "1Table", else "0Table"
    quint32 ccpText = 0; // characters of the main document text
    FcLcb clx; // the piece table
    FcLcb plcfBteChpx; // character property pages (optional)
    FcLcb plcfBtePapx; // paragraph property pages (optional)

    // Reads the FIB at the start of the WordDocument stream. Fails for another format, a format
    // older than Word 97 (Unsupported), a password-protected file (Encrypted) or a FIB cut short.
    static std::optional<WordBinaryFib> parse(ByteSpan wordDocument, CfbError &error);

    QString tableStreamName() const { return tableIsOne ? QStringLiteral("1Table") : QStringLiteral("0Table"); }
};

} // namespace servers::word
