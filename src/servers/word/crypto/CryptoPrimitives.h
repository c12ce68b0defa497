#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>

using EVP_CIPHER_CTX = struct evp_cipher_ctx_st; // the same type as libcrypto's own declaration

namespace servers::word {

// The hash functions an encrypted package may name.
enum class HashAlgorithm { Sha1, Sha256, Sha384, Sha512 };

// The algorithm of that name ("SHA1", "SHA512", ...), or nothing for any other.
std::optional<HashAlgorithm> hashAlgorithmNamed(std::string_view name);

// The size of the algorithm's digest in bytes.
int digestSize(HashAlgorithm algorithm);

// The digest of the parts, one after the other.
QByteArray digest(HashAlgorithm algorithm, std::initializer_list<QByteArrayView> parts);

// The password hash of office encryption: H(salt + password), then rounds times H(round + hash)
// with the round number as 4 little-endian bytes.
QByteArray iteratedPasswordHash(HashAlgorithm algorithm, QByteArrayView salt, QByteArrayView password, quint32 rounds);

// The bytes cut or padded with 0x36 to size: how office encryption fits a hash to a key or an IV.
QByteArray fitted(QByteArray bytes, qsizetype size);

// AES decryption of whole blocks with one key (libcrypto): CBC with an IV per call, or ECB.
//
//     AesDecryptor aes(key, AesDecryptor::Mode::Cbc);
//     QByteArray plain;
//     if (!aes.isValid() || !aes.decrypt(cipherText, iv, plain)) ...
class AesDecryptor final
{
public:
    enum class Mode { Ecb, Cbc };

    // A key of 16, 24 or 32 bytes; any other size gives an invalid decryptor.
    AesDecryptor(QByteArrayView key, Mode mode);
    ~AesDecryptor();
    AesDecryptor(const AesDecryptor &) = delete;
    AesDecryptor &operator=(const AesDecryptor &) = delete;

    bool isValid() const { return m_context != nullptr; }

    // Decrypts data (a multiple of 16 bytes) into out, appending; iv (16 bytes) only for CBC.
    bool decrypt(QByteArrayView data, QByteArrayView iv, QByteArray &out);

private:
    struct Free
    {
        void operator()(EVP_CIPHER_CTX *context) const;
    };
    std::unique_ptr<EVP_CIPHER_CTX, Free> m_context;
    Mode m_mode;
};

} // namespace servers::word
