/*
 * Decrypts an EncryptedPackage stream with the read-only password. It reads the declared plain
 * size and takes only the cipher blocks that size needs. It picks Agile or Standard decryption
 * from the EncryptionInfo version, then cuts the result back to the declared size.
 */
#include "servers/word/crypto/EncryptedPackage.h"

#include "servers/word/content/CfbByteSpan.h"
#include "servers/word/crypto/AgileEncryption.h"
#include "servers/word/crypto/StandardEncryption.h"

namespace servers::word {

namespace {

constexpr qint64 kBlockSize = 16;

ReadResult damaged(const QString &what)
{
    return ReadResult::failure(ReadStatus::Damaged, QStringLiteral("its encrypted package is broken: %1").arg(what));
}

// Each UTF-16 unit becomes its low byte then its high byte, stopping at the terminating zero.
QByteArray utf16LittleEndian(const char16_t *text)
{
    QByteArray bytes;
    for (; *text; ++text)
        bytes.append(static_cast<char>(*text & 0xFF)).append(static_cast<char>(*text >> 8));
    return bytes;
}

} // namespace

ReadResult passwordNeeded()
{
    return ReadResult::failure(ReadStatus::Encrypted, QStringLiteral("the document is encrypted with a password"));
}

ReadResult decryptPackage(const QByteArray &encryptionInfo, const QByteArray &encryptedPackage, QByteArray &package)
{
    package.clear();
    // [MS-OFFCRYPTO] 2.3.4.4: the stream starts with the size of the package it holds.
    const ByteSpan stream(encryptedPackage);
    if (!stream.contains(0, 8))
        return damaged(QStringLiteral("it holds %1 bytes").arg(stream.size()));
    const quint64 size = stream.u64(0);
    // Counts the bytes after the 8-byte size, rounded down to whole blocks; 8 + 5010 bytes give
    // 5008.
    const qint64 blocks = (stream.size() - 8) / kBlockSize * kBlockSize;
    if (size > static_cast<quint64>(blocks))
        return damaged(QStringLiteral("it declares %1 bytes but holds %2").arg(size).arg(blocks));
    // The declared size rounded up to whole blocks: 5000 needs 5008, and any bytes past that are
    // ignored.
    const qint64 needed = (static_cast<qint64>(size) + kBlockSize - 1) / kBlockSize * kBlockSize;
    const QByteArrayView cipherText = QByteArrayView(encryptedPackage).sliced(8, needed);

    const ByteSpan info(encryptionInfo);
    const quint16 major = info.u16(0);
    const quint16 minor = info.u16(2);
    const QByteArray password = utf16LittleEndian(kReadOnlyPassword);
    ReadResult result;
    // Version 4.4 is Agile, whose XML follows the first 8 bytes; versions 2.2, 3.2 and 4.2 are
    // Standard.
    if (info.size() < 8)
        result = ReadResult::failure(ReadStatus::Damaged, QStringLiteral("its encryption information is cut short"));
    else if (major == 4 && minor == 4)
        result = decryptAgile(info.view().sliced(8), cipherText, password, package);
    else if (major >= 2 && major <= 4 && minor == 2)
        result = decryptStandard(info, cipherText, password, package);
    else
        result = ReadResult::failure(ReadStatus::Encrypted,
            QStringLiteral("its encryption (version %1.%2) is one this program does not know").arg(major).arg(minor));
    // A failed decryption leaves no partial plain text in package.
    if (!result) {
        package.clear();
        return result;
    }
    package.truncate(static_cast<qsizetype>(size));
    return {};
}

} // namespace servers::word
