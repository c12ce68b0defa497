/*
 * Decrypts an OOXML package under Agile encryption. It parses the EncryptionInfo XML, finds the
 * password key encryptor and checks the cipher settings of that encryptor and of keyData with
 * readParameters. unwrapKey hashes the password with the encryptor's salt and spin count and
 * derives three AES keys from that hash. It proves the password by decrypting the verifier input
 * and its hash, and only then decrypts the intermediate key. decryptAgile then decrypts the
 * package in 4096-byte segments with that key, each IV coming from the keyData salt and the
 * segment number.
 */
#include "servers/word/crypto/AgileEncryption.h"

#include "servers/word/crypto/CryptoPrimitives.h"
#include "servers/word/crypto/EncryptedPackage.h"
#include "servers/word/package/QualifiedNames.h"
#include "servers/word/package/XmlPart.h"

#include <cstring>

namespace servers::word {

namespace {

enum { kEncryption, kPasswordKey };

// The uri value that marks the keyEncryptor opened with a password; encryptors with any other uri
// are passed over.
constexpr std::string_view kPasswordEncryptor = "http://schemas.microsoft.com/office/2006/keyEncryptor/password";
constexpr qsizetype kBlockSize = 16; // AES
constexpr qsizetype kSegmentSize = 4096; // the package is encrypted in segments of this size
constexpr qsizetype kMaxSalt = 64;

// [MS-OFFCRYPTO] 2.3.4.11: the block keys that tell the three keys of the password apart.
constexpr char kVerifierInputBlock[] = "\xfe\xa7\xd2\x76\x3b\x4b\x9e\x79";
constexpr char kVerifierValueBlock[] = "\xd7\xaa\x0f\x6d\x30\x61\x34\x4e";
constexpr char kKeyValueBlock[] = "\x14\x6e\x0b\xe7\xab\xac\xd0\xd6";

ReadResult damaged(const QString &what)
{
    return ReadResult::failure(
        ReadStatus::Damaged, QStringLiteral("its encryption information is broken: %1").arg(what));
}

// The cipher settings of keyData or of the password's encryptedKey.
struct CipherParameters
{
    HashAlgorithm hash = HashAlgorithm::Sha1;
    // Holds 16, 24 or 32 once readParameters succeeds; the password keys are cut or padded to this
    // size.
    int keyBytes = 0;
    QByteArray salt;
};

// Reads and checks the attributes both elements share.
ReadResult readParameters(pugi::xml_node element, const char *what, CipherParameters &out)
{
    if (!element)
        return damaged(QStringLiteral("%1 is missing").arg(QLatin1String(what)));
    const std::string_view cipher = element.attribute("cipherAlgorithm").value();
    const std::string_view chaining = element.attribute("cipherChaining").value();
    // Both attributes must match exactly; a missing attribute reads as an empty string and so
    // fails here with Encrypted.
    if (cipher != "AES" || chaining != "ChainingModeCBC")
        return ReadResult::failure(ReadStatus::Encrypted,
            QStringLiteral("its cipher %1 in %2 is not AES-CBC")
                .arg(QString::fromUtf8(cipher.data(), static_cast<qsizetype>(cipher.size())),
                    QString::fromUtf8(chaining.data(), static_cast<qsizetype>(chaining.size()))));
    const auto hash = hashAlgorithmNamed(element.attribute("hashAlgorithm").value());
    if (!hash)
        return ReadResult::failure(ReadStatus::Encrypted,
            QStringLiteral("its hash %1 is none of SHA-1 to SHA-512")
                .arg(QString::fromUtf8(element.attribute("hashAlgorithm").value())));
    out.hash = *hash;
    const int keyBits = element.attribute("keyBits").as_int();
    if (keyBits != 128 && keyBits != 192 && keyBits != 256)
        return damaged(QStringLiteral("%1 names an AES key of %2 bits").arg(QLatin1String(what)).arg(keyBits));
    out.keyBytes = keyBits / 8;
    // The declared sizes must agree with what was named: blockSize 16 for AES, and hashSize equal
    // to the digest, such as 32 for SHA256 or 64 for SHA512.
    if (element.attribute("blockSize").as_int() != kBlockSize
        || element.attribute("hashSize").as_int() != digestSize(out.hash))
        return damaged(QStringLiteral("%1 gives sizes unlike its cipher and hash").arg(QLatin1String(what)));
    out.salt = QByteArray::fromBase64(element.attribute("saltValue").value());
    if (out.salt.isEmpty() || out.salt.size() > kMaxSalt)
        return damaged(QStringLiteral("%1 has a salt of %2 bytes").arg(QLatin1String(what)).arg(out.salt.size()));
    return {};
}

// A base64 value of whole AES blocks, or an empty array.
QByteArray blocks(pugi::xml_node element, const char *name)
{
    // A value that is not whole 16-byte blocks comes back empty, which unwrapKey then rejects as
    // missing or cut short.
    QByteArray value = QByteArray::fromBase64(element.attribute(name).value());
    return value.size() % kBlockSize == 0 ? value : QByteArray();
}

// Each of the three keys is H(password hash + 8-byte block key), fitted to the key size. A 64-byte
// SHA512 digest is cut to 32 bytes for AES-256, and a 20-byte SHA1 digest gets twelve 0x36 bytes
// of padding.
QByteArray passwordKey(const CipherParameters &parameters, const QByteArray &passwordHash, const char *block)
{
    return fitted(digest(parameters.hash, { passwordHash, QByteArrayView(block, 8) }), parameters.keyBytes);
}

// [MS-OFFCRYPTO] 2.3.4.13: the password opens the intermediate key when its verifier fits.
ReadResult unwrapKey(pugi::xml_node encryptedKey, QByteArrayView password, QByteArray &secret)
{
    CipherParameters parameters;
    if (ReadResult read = readParameters(encryptedKey, "the password key", parameters); !read)
        return read;
    const quint64 rounds = encryptedKey.attribute("spinCount").as_ullong();
    // Checked before any hashing, so an excessive count costs no time; it also keeps the later
    // cast to quint32 lossless.
    if (rounds > kMaxAgileSpinCount)
        return ReadResult::failure(ReadStatus::LimitExceeded,
            QStringLiteral("its password is hashed %1 times; at most %2 are computed")
                .arg(rounds)
                .arg(kMaxAgileSpinCount));
    const QByteArray verifierInput = blocks(encryptedKey, "encryptedVerifierHashInput");
    const QByteArray verifierValue = blocks(encryptedKey, "encryptedVerifierHashValue");
    const QByteArray keyValue = blocks(encryptedKey, "encryptedKeyValue");
    // The verifier input must hold at least one block, the verifier value at least one digest (64
    // bytes for SHA512), and the key value at least the key size.
    if (verifierInput.isEmpty() || verifierValue.size() < digestSize(parameters.hash)
        || keyValue.size() < parameters.keyBytes)
        return damaged(QStringLiteral("the password verifier or the key is missing or cut short"));

    const QByteArray hash
        = iteratedPasswordHash(parameters.hash, parameters.salt, password, static_cast<quint32>(rounds));
    const QByteArray iv = fitted(parameters.salt, kBlockSize);
    QByteArray input;
    QByteArray value;
    AesDecryptor inputCipher(passwordKey(parameters, hash, kVerifierInputBlock), AesDecryptor::Mode::Cbc);
    AesDecryptor valueCipher(passwordKey(parameters, hash, kVerifierValueBlock), AesDecryptor::Mode::Cbc);
    AesDecryptor keyCipher(passwordKey(parameters, hash, kKeyValueBlock), AesDecryptor::Mode::Cbc);
    // Each decrypt appends to an empty array. A failure here is reported as the cipher being
    // unavailable, not as a wrong password.
    if (hash.isEmpty() || !inputCipher.decrypt(verifierInput, iv, input)
        || !valueCipher.decrypt(verifierValue, iv, value) || !keyCipher.decrypt(keyValue, iv, secret))
        return ReadResult::failure(ReadStatus::NotReadable, QStringLiteral("the AES cipher is not available"));
    // The decrypted values keep their block padding, so they are cut to the salt size and the
    // digest size. With a wrong password, H(input) then differs from value.
    input.truncate(parameters.salt.size());
    value.truncate(digestSize(parameters.hash));
    if (digest(parameters.hash, { input }) != value)
        return passwordNeeded();
    secret.truncate(parameters.keyBytes);
    return {};
}

} // namespace

ReadResult decryptAgile(
    QByteArrayView encryptionXml, QByteArrayView cipherText, QByteArrayView password, QByteArray &package)
{
    QByteArray xml = encryptionXml.toByteArray();
    pugi::xml_document document;
    if (ReadResult parsed = parseXmlPart(xml, document, "EncryptionInfo"); !parsed)
        return parsed;
    QualifiedNames names({ { "http://schemas.microsoft.com/office/2006/encryption", kEncryption },
        { "http://schemas.microsoft.com/office/2006/keyEncryptor/password", kPasswordKey } });
    const pugi::xml_node root = document.document_element();
    names.declare(root);
    // Returns the first element child of parent in namespace ns with that local name, or a null
    // node. Children of a null node are null too, so a missing keyEncryptors ends the search below
    // with no encryptor.
    const auto child = [&names](pugi::xml_node parent, int ns, std::string_view local) {
        for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
            if (node.type() == pugi::node_element && names.resolve(node.name(), node) == std::pair(ns, local))
                return node;
        }
        return pugi::xml_node();
    };
    if (names.resolve(root.name(), root) != std::pair(int(kEncryption), std::string_view("encryption")))
        return damaged(QStringLiteral("its root element is not an encryption"));

    // Only the password encryptor opens without a certificate.
    pugi::xml_node encryptedKey;
    // Walks the siblings from the first keyEncryptor and stops at the first one with the password
    // uri. If none has that uri, encryptedKey stays null and the document is reported as needing a
    // certificate.
    for (pugi::xml_node encryptor = child(child(root, kEncryption, "keyEncryptors"), kEncryption, "keyEncryptor");
         encryptor && !encryptedKey; encryptor = encryptor.next_sibling()) {
        if (std::string_view(encryptor.attribute("uri").value()) == kPasswordEncryptor)
            encryptedKey = child(encryptor, kPasswordKey, "encryptedKey");
    }
    if (!encryptedKey)
        return ReadResult::failure(ReadStatus::Encrypted, QStringLiteral("it opens only with a certificate"));
    CipherParameters data;
    if (ReadResult read = readParameters(child(root, kEncryption, "keyData"), "the key data", data); !read)
        return read;
    QByteArray secret;
    if (ReadResult unwrapped = unwrapKey(encryptedKey, password, secret); !unwrapped)
        return unwrapped;
    // The unwrapped key has the size named by encryptedKey, and keyData may name another size; any
    // mismatch is reported as Damaged.
    if (secret.size() != data.keyBytes)
        return damaged(QStringLiteral("its key is shorter than its cipher needs"));

    // [MS-OFFCRYPTO] 2.3.4.15: each segment has the IV H(salt + its number).
    AesDecryptor aes(secret, AesDecryptor::Mode::Cbc);
    package.clear();
    package.reserve(cipherText.size());
    // Example: 5008 bytes of cipher text give segment 0 at offset 0 with 4096 bytes and segment 1
    // at offset 4096 with 912 bytes. Each call restarts CBC with its own IV.
    for (qsizetype at = 0, segment = 0; at < cipherText.size(); at += kSegmentSize, ++segment) {
        char number[4];
        // Writes the segment number as 4 little-endian bytes, so segment 1 becomes 01 00 00 00.
        for (int b = 0; b < 4; ++b)
            number[b] = static_cast<char>(static_cast<quint32>(segment) >> (8 * b));
        const QByteArray iv = fitted(digest(data.hash, { data.salt, QByteArrayView(number, 4) }), kBlockSize);
        if (!aes.decrypt(cipherText.sliced(at, std::min(kSegmentSize, cipherText.size() - at)), iv, package))
            return damaged(QStringLiteral("segment %1 of the encrypted package cannot be decrypted").arg(segment));
    }
    return {};
}

} // namespace servers::word
