/*
 * Wraps libcrypto for the hashing and AES that office decryption needs. digest and
 * iteratedPasswordHash fetch a message digest by name and run it through digestInto, which reuses
 * one context for every hash. fitted sizes results to keys and IVs. AesDecryptor keys a cipher
 * context once and resets only its IV on each decrypt call. A libcrypto failure shows up as an
 * empty hash or a false return.
 */
#include "servers/word/crypto/CryptoPrimitives.h"

#include <openssl/evp.h>

namespace servers::word {

namespace {

// These are the names EVP_MD_fetch looks up. An enum value outside the four falls back to SHA1,
// just as digestSize falls back to 20.
const char *digestName(HashAlgorithm algorithm)
{
    switch (algorithm) {
    case HashAlgorithm::Sha1: return "SHA1";
    case HashAlgorithm::Sha256: return "SHA256";
    case HashAlgorithm::Sha384: return "SHA384";
    case HashAlgorithm::Sha512: return "SHA512";
    }
    return "SHA1";
}

struct FreeMessageDigest
{
    void operator()(EVP_MD *md) const { EVP_MD_free(md); }
};

// Fetched once per use: the legacy EVP_sha512() handles are fetched anew on every initialisation,
// which costs more than the hash itself in the many rounds of a password hash.
using MessageDigest = std::unique_ptr<EVP_MD, FreeMessageDigest>;

MessageDigest messageDigest(HashAlgorithm algorithm)
{
    return MessageDigest(EVP_MD_fetch(nullptr, digestName(algorithm), nullptr));
}

struct FreeDigest
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, FreeDigest>;

// One digest of the parts into out (digestSize bytes), reusing the context.
bool digestInto(EVP_MD_CTX *context, const EVP_MD *md, std::initializer_list<QByteArrayView> parts, QByteArray &out)
{
    // Initialising again resets the context, so one context serves every round.
    if (EVP_DigestInit_ex2(context, md, nullptr) != 1)
        return false;
    for (const QByteArrayView part : parts) {
        if (EVP_DigestUpdate(context, part.data(), static_cast<size_t>(part.size())) != 1)
            return false;
    }
    // out must already hold digestSize bytes, because the final step writes that many into it.
    return EVP_DigestFinal_ex(context, reinterpret_cast<unsigned char *>(out.data()), nullptr) == 1;
}

} // namespace

std::optional<HashAlgorithm> hashAlgorithmNamed(std::string_view name)
{
    if (name == "SHA1" || name == "SHA-1")
        return HashAlgorithm::Sha1;
    if (name == "SHA256")
        return HashAlgorithm::Sha256;
    if (name == "SHA384")
        return HashAlgorithm::Sha384;
    if (name == "SHA512")
        return HashAlgorithm::Sha512;
    return std::nullopt;
}

int digestSize(HashAlgorithm algorithm)
{
    switch (algorithm) {
    case HashAlgorithm::Sha1: return 20;
    case HashAlgorithm::Sha256: return 32;
    case HashAlgorithm::Sha384: return 48;
    case HashAlgorithm::Sha512: return 64;
    }
    return 20;
}

QByteArray digest(HashAlgorithm algorithm, std::initializer_list<QByteArrayView> parts)
{
    const DigestContext context(EVP_MD_CTX_new());
    const MessageDigest md = messageDigest(algorithm);
    QByteArray out(digestSize(algorithm), '\0');
    if (!context || !md || !digestInto(context.get(), md.get(), parts, out))
        return {};
    return out;
}

QByteArray iteratedPasswordHash(HashAlgorithm algorithm, QByteArrayView salt, QByteArrayView password, quint32 rounds)
{
    const DigestContext context(EVP_MD_CTX_new());
    const MessageDigest md = messageDigest(algorithm);
    QByteArray hash(digestSize(algorithm), '\0');
    if (!context || !md || !digestInto(context.get(), md.get(), { salt, password }, hash))
        return {};
    // The round counter as 4 little-endian bytes; round 258 gives 02 01 00 00.
    char round[4];
    for (quint32 i = 0; i < rounds; ++i) {
        for (int b = 0; b < 4; ++b)
            round[b] = static_cast<char>(i >> (8 * b));
        // hash is both input and output; the update reads it before the final step overwrites it.
        if (!digestInto(context.get(), md.get(), { QByteArrayView(round, 4), hash }, hash))
            return {};
    }
    return hash;
}

// A 20-byte SHA-1 digest fitted to 16 keeps its first 16 bytes; a 10-byte salt fitted to 16 gains
// six 0x36 bytes.
QByteArray fitted(QByteArray bytes, qsizetype size)
{
    if (bytes.size() > size)
        bytes.truncate(size);
    else if (bytes.size() < size)
        bytes.append(size - bytes.size(), '\x36');
    return bytes;
}

void AesDecryptor::Free::operator()(EVP_CIPHER_CTX *context) const
{
    EVP_CIPHER_CTX_free(context);
}

AesDecryptor::AesDecryptor(QByteArrayView key, Mode mode)
    : m_mode(mode)
{
    const EVP_CIPHER *cipher = nullptr;
    switch (key.size()) {
    case 16: cipher = mode == Mode::Cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb(); break;
    case 24: cipher = mode == Mode::Cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb(); break;
    case 32: cipher = mode == Mode::Cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb(); break;
    // Any other key size returns with no context, so isValid is false and every decrypt fails.
    default: return;
    }
    m_context.reset(EVP_CIPHER_CTX_new());
    if (!m_context)
        return;
    // Padding is turned off because the data comes as whole blocks with no PKCS padding. A failed
    // setup drops the context.
    if (EVP_DecryptInit_ex(
            m_context.get(), cipher, nullptr, reinterpret_cast<const unsigned char *>(key.data()), nullptr)
            != 1
        || EVP_CIPHER_CTX_set_padding(m_context.get(), 0) != 1)
        m_context.reset();
}

AesDecryptor::~AesDecryptor() = default;

bool AesDecryptor::decrypt(QByteArrayView data, QByteArrayView iv, QByteArray &out)
{
    constexpr qsizetype kBlock = 16;
    if (!m_context || data.size() % kBlock != 0 || (m_mode == Mode::Cbc && iv.size() != kBlock))
        return false;
    // A new IV keeps the key (the cipher and key arguments left out).
    const auto *ivBytes = m_mode == Mode::Cbc ? reinterpret_cast<const unsigned char *>(iv.data()) : nullptr;
    // A null cipher and key keep the key set in the constructor and replace only the IV, so each
    // call starts a fresh CBC chain.
    if (EVP_DecryptInit_ex(m_context.get(), nullptr, nullptr, nullptr, ivBytes) != 1)
        return false;
    // The plain text is appended after whatever out already holds.
    const qsizetype at = out.size();
    out.resize(at + data.size());
    int written = 0;
    auto *target = reinterpret_cast<unsigned char *>(out.data() + at);
    if (EVP_DecryptUpdate(m_context.get(), target, &written, reinterpret_cast<const unsigned char *>(data.data()),
            static_cast<int>(data.size()))
            != 1
        || written != data.size()) {
        // On failure, out is cut back to the length it had before the call.
        out.resize(at);
        return false;
    }
    int finished = 0;
    // With padding off the final step should add no bytes; any bytes it reports count as a
    // failure.
    if (EVP_DecryptFinal_ex(m_context.get(), target + written, &finished) != 1 || finished != 0) {
        out.resize(at);
        return false;
    }
    return true;
}

} // namespace servers::word
