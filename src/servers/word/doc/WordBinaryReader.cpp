/*
 * Turns the bytes of a .doc compound file into a ReadResult. It opens the compound file, refuses
 * encrypted packages and files without a WordDocument stream, parses the FIB and then branches on
 * the format. Word 6/95 reads everything from the WordDocument stream. Word 97 and later also need
 * the table stream that the FIB names, and use the Data stream when it can be read. In both
 * branches the piece table comes first, then readers for properties, numbering and the other parts
 * are built over the same spans and handed to WordBinaryText, whose convert walks the pieces of
 * the main text.
 */
#include "servers/word/doc/WordBinaryReader.h"

#include "servers/word/cfb/CfbFile.h"
#include "servers/word/doc/WordBinaryAutoNumbers.h"
#include "servers/word/doc/WordBinaryCodePage.h"
#include "servers/word/doc/WordBinaryFib.h"
#include "servers/word/doc/WordBinaryLists.h"
#include "servers/word/doc/WordBinaryPieceTable.h"
#include "servers/word/doc/WordBinaryProperties.h"
#include "servers/word/doc/WordBinaryStyles.h"
#include "servers/word/doc/WordBinaryText.h"
#include "servers/word/doc/WordBinaryTextBoxes.h"

namespace servers::word {

namespace {

// Passes the status and detail of a CfbError on into the result.
ReadResult failure(const CfbError &error)
{
    return ReadResult::failure(error.status, error.detail);
}

// Word 6.0 and Word 95 keep everything in the WordDocument stream; their text is 8-bit in the
// code page of its font or language.
ReadResult readWord6(const WordBinaryFib &fib, ByteSpan wordDocument)
{
    // The WordDocument stream serves as both the table stream and the document. There is no Data
    // stream, and numbering comes from WordBinaryAutoNumbers instead of lists and styles.
    CfbError error;
    const auto pieces = WordBinaryPieceTable::read(fib, wordDocument, wordDocument, error);
    if (!pieces)
        return failure(error);
    const WordBinaryProperties properties(fib, wordDocument, wordDocument);
    WordBinaryCodePage codePage(fib, wordDocument);
    WordBinaryAutoNumbers autoNumbers;
    WordBinaryText text(wordDocument, properties, ByteSpan(), &codePage);
    text.setNumbering(&autoNumbers);
    return text.convert(pieces->pieces());
}

} // namespace

ReadResult readWordBinary(const QByteArray &file)
{
    // Too large a file is refused before any parsing.
    if (auto oversize = refuseOversizeFile(file))
        return std::move(*oversize);
    CfbError error;
    const auto compound = CfbFile::open(file, error);
    if (!compound)
        return failure(error);

    // An encrypted OOXML package travels in a compound file too ([MS-OFFCRYPTO] 2.3.4.4).
    if (compound->hasStream(QStringLiteral("EncryptionInfo"))
        && compound->hasStream(QStringLiteral("EncryptedPackage")))
        return ReadResult::failure(ReadStatus::Encrypted, QStringLiteral("the document is password-protected"));
    // A compound file without this stream may hold another kind of document, so this is reported
    // as unsupported rather than damaged.
    if (!compound->hasStream(QStringLiteral("WordDocument")))
        return ReadResult::failure(ReadStatus::Unsupported,
            QStringLiteral("not a Word document: the compound file holds no 'WordDocument' "
                           "stream"));

    const auto wordDocument = compound->readStream(QStringLiteral("WordDocument"), error);
    if (!wordDocument)
        return failure(error);
    const ByteSpan wordSpan(*wordDocument);
    const auto fib = WordBinaryFib::parse(wordSpan, error);
    if (!fib)
        return failure(error);

    // Word 6/95 files return here, before the table-stream lookup that they would fail.
    if (fib->word6)
        return readWord6(*fib, wordSpan);

    const QString tableName = fib->tableStreamName();
    if (!compound->hasStream(tableName))
        return ReadResult::failure(ReadStatus::Unsupported,
            QStringLiteral("the Word document has no table stream '%1', which every Word 97 "
                           "or later document has")
                .arg(tableName));
    const auto table = compound->readStream(tableName, error);
    if (!table)
        return failure(error);
    const ByteSpan tableSpan(*table);

    // Pictures are optional: a missing or broken Data stream costs the pictures, not the text.
    QByteArray data;
    if (compound->hasStream(QStringLiteral("Data"))) {
        // Errors from the Data stream are dropped and leave data empty.
        CfbError ignored;
        data = compound->readStream(QStringLiteral("Data"), ignored).value_or(QByteArray());
    }

    // Unlike the Data stream, a piece table that cannot be read fails the whole document.
    const auto pieces = WordBinaryPieceTable::read(*fib, tableSpan, wordSpan, error);
    if (!pieces)
        return failure(error);
    const WordBinaryProperties properties(*fib, tableSpan, wordSpan);
    WordBinaryLists lists(*fib, tableSpan);
    const WordBinaryStyles styles(*fib, tableSpan);
    WordBinaryTextBoxes boxes(*fib, tableSpan);
    WordBinaryText text(wordSpan, properties, ByteSpan(data));
    // Numbering and text boxes are attached only when their tables gave something. Text boxes also
    // get the whole piece table, because pieces() is cut to the main text.
    if (!lists.empty())
        text.setNumbering(&lists, &styles);
    if (!boxes.empty())
        text.setTextBoxes(&boxes, &*pieces);
    return text.convert(pieces->pieces());
}

} // namespace servers::word
