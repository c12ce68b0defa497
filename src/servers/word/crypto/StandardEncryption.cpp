/*
 * Decrypts a package under Standard encryption. decryptStandard checks the binary EncryptionInfo
 * header for AES with SHA-1 and reads the salt and encrypted verifier that follow it. It derives
 * the key with standardKey and proves the password by comparing the SHA-1 of the decrypted
 * verifier with the decrypted verifier hash. The whole package is then decrypted in one ECB pass
 * with the same decryptor.
 */
#include "servers/word/crypto/StandardEncryption.h"

#include "servers/word/crypto/CryptoPrimitives.h"
#include "servers/word/crypto/EncryptedPackage.h"

namespace servers::word {

namespace {

// [MS-OFFCRYPTO] 2.3.2 and 2.3.3: the header after the version and flags, then the verifier.
constexpr qint64 kHeaderAt = 12;
constexpr qint64 kMinHeaderSize = 32;
constexpr quint32 kFlagCryptoApi = 0x04;
constexpr quint32 kFlagExternal = 0x10;
constexpr quint32 kFlagAes = 0x20;
constexpr quint32 kAlgorithmRc4 = 0x6801;
constexpr quint32 kHashSha1 = 0x8004;
constexpr quint32 kSaltSize = 16;
constexpr qint64 kVerifierSize = 16;
constexpr qint64 kVerifierHashSize = 20;
constexpr qint64 kEncryptedVerifierHashSize = 32; // the SHA-1 hash padded to two AES blocks
constexpr quint32 kPasswordRounds = 50000;

ReadResult damaged(const QString &what)
{
    return ReadResult::failure(
        ReadStatus::Damaged, QStringLiteral("its encryption information is broken: %1").arg(what));
}

// The AES key size in bits the algorithm id names, or 0 for anything else.
int aesKeyBits(quint32 algorithm)
{
    switch (algorithm) {
    case 0: // "as the flags say": AES-128 when fAES is set
    case 0x660E: return 128;
    case 0x660F: return 192;
    case 0x6610: return 256;
    default: return 0;
    }
}

// [MS-OFFCRYPTO] 2.3.4.7: the password hash run through two padded SHA-1 rounds gives the key.
QByteArray standardKey(QByteArrayView salt, QByteArrayView password, int keyBytes)
{
    // Runs 50,000 SHA-1 rounds over the salted password, then one more digest with four zero bytes
    // appended.
    const QByteArray hash = iteratedPasswordHash(HashAlgorithm::Sha1, salt, password, kPasswordRounds);
    const QByteArray final = digest(HashAlgorithm::Sha1, { hash, QByteArrayView("\0\0\0\0", 4) });
    QByteArray inner(64, '\x36');
    QByteArray outer(64, '\x5C');
    // The 20-byte digest is XORed into the start of two 64-byte buffers filled with 0x36 and 0x5C;
    // the rest of each buffer keeps its fill.
    for (qsizetype i = 0; i < final.size(); ++i) {
        inner[i] = static_cast<char>(inner[i] ^ final[i]);
        outer[i] = static_cast<char>(outer[i] ^ final[i]);
    }
    // The two SHA-1 digests give 40 bytes, of which AES-128 takes 16 and AES-256 takes 32.
    const QByteArray derived = digest(HashAlgorithm::Sha1, { inner }) + digest(HashAlgorithm::Sha1, { outer });
    return derived.left(keyBytes);
}

} // namespace

ReadResult decryptStandard(ByteSpan info, QByteArrayView cipherText, QByteArrayView password, QByteArray &package)
{
    // The version sits at offset 0, the flags at 4, the header size at 8 and the header itself
    // from offset 12.
    const quint32 flags = info.u32(4);
    const qint64 headerSize = info.u32(8);
    if (headerSize < kMinHeaderSize || !info.contains(kHeaderAt, headerSize))
        return damaged(QStringLiteral("a header of %1 bytes").arg(headerSize));
    if (flags & kFlagExternal)
        return ReadResult::failure(ReadStatus::Encrypted,
            QStringLiteral("it uses an encryption of its own, which this program does not know"));
    const quint32 algorithm = info.u32(kHeaderAt + 8);
    const quint32 hash = info.u32(kHeaderAt + 12);
    const int keyBits = aesKeyBits(algorithm);
    // Reports Encrypted for RC4, unknown key sizes, a missing CryptoAPI or AES flag, and any hash
    // id other than 0 or SHA-1.
    if (algorithm == kAlgorithmRc4 || keyBits == 0 || !(flags & kFlagCryptoApi) || !(flags & kFlagAes)
        || (hash != 0 && hash != kHashSha1))
        return ReadResult::failure(ReadStatus::Encrypted,
            QStringLiteral("its cipher (algorithm 0x%1) is not AES with SHA-1")
                .arg(algorithm, 4, 16, QLatin1Char('0')));
    const quint32 declaredKeyBits = info.u32(kHeaderAt + 16);
    // A declared key size of 0 is accepted; any other value must match the size the algorithm id
    // names.
    if (declaredKeyBits != 0 && static_cast<int>(declaredKeyBits) != keyBits)
        return damaged(QStringLiteral("a key of %1 bits for AES-%2").arg(declaredKeyBits).arg(keyBits));

    // The verifier follows the header: a 4-byte salt size of 16, the salt, a 16-byte encrypted
    // verifier, a 4-byte hash size of 20, then the 32-byte encrypted hash, 72 bytes in all.
    const qint64 verifier = kHeaderAt + headerSize;
    if (!info.contains(verifier, 4 + kSaltSize + kVerifierSize + 4 + kEncryptedVerifierHashSize)
        || info.u32(verifier) != kSaltSize || info.u32(verifier + 4 + kSaltSize + kVerifierSize) != kVerifierHashSize)
        return damaged(QStringLiteral("the password verifier is missing or not of AES size"));
    const QByteArrayView salt = info.sub(verifier + 4, kSaltSize).view();
    const QByteArrayView encryptedVerifier = info.sub(verifier + 4 + kSaltSize, kVerifierSize).view();
    const QByteArrayView encryptedHash
        = info.sub(verifier + 4 + kSaltSize + kVerifierSize + 4, kEncryptedVerifierHashSize).view();

    AesDecryptor aes(standardKey(salt, password, keyBits / 8), AesDecryptor::Mode::Ecb);
    QByteArray plainVerifier;
    QByteArray plainHash;
    if (!aes.isValid() || !aes.decrypt(encryptedVerifier, {}, plainVerifier)
        || !aes.decrypt(encryptedHash, {}, plainHash))
        return ReadResult::failure(ReadStatus::NotReadable, QStringLiteral("the AES cipher is not available"));
    // The decrypted hash holds 20 bytes of SHA-1 followed by 12 bytes of padding, so only its
    // first 20 bytes are compared.
    if (digest(HashAlgorithm::Sha1, { plainVerifier }) != plainHash.left(kVerifierHashSize))
        return passwordNeeded();

    package.clear();
    package.reserve(cipherText.size());
    // ECB needs no IV, so the same decryptor goes on to decrypt the package.
    if (!aes.decrypt(cipherText, {}, package))
        return damaged(QStringLiteral("the encrypted package is not whole blocks"));
    return {};
}

} // namespace servers::word
