#include "servers/word/package/ZipPackage.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace servers::word {

namespace {

QString partName(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString libzipMessage(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

ReadResult ratioFailure(std::string_view name, qint64 compressed)
{
    return ReadResult::failure(ReadStatus::LimitExceeded,
        QStringLiteral("the part \"%1\" expands more than %2 times its %3 compressed bytes")
            .arg(partName(name))
            .arg(limits::kMaxExpansionRatio)
            .arg(compressed));
}

// libzip reads the directory on its own, and may settle on another end record than ours (one
// hidden in a comment or in stored data). Its entries must be ours, in the same order, or the
// parts we checked are not the parts it would inflate. It takes the Unicode-path name where one
// is given; we keep the stored name, so either counts here.
bool sameEntries(zip *archive, const ZipDirectory &directory)
{
    const std::vector<ZipDirectoryEntry> &entries = directory.entries();
    if (zip_get_num_entries(archive, 0) != static_cast<zip_int64_t>(entries.size()))
        return false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const ZipDirectoryEntry &entry = entries[i];
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, i, ZIP_FL_ENC_RAW, &stat) != 0)
            return false;
        const zip_uint64_t needed = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
        if ((stat.valid & needed) != needed || stat.size != entry.size || stat.comp_size != entry.compressedSize
            || stat.crc != entry.crc || (stat.name != entry.name && stat.name != entry.unicodeName))
            return false;
    }
    return true;
}

constexpr qint64 kChunk = 64 * 1024;

// What an entry's general-purpose flags and method say (APPNOTE 4.4.4, 4.4.5).
constexpr quint16 kEncryptedFlag = 0x0001;
constexpr quint16 kStored = 0;
constexpr quint16 kDeflated = 8;

ReadResult moreThanDeclared(std::string_view name, quint64 declared)
{
    return ReadResult::failure(ReadStatus::Damaged,
        QStringLiteral("the part \"%1\" holds more data than its header declares (%2 bytes)")
            .arg(partName(name))
            .arg(declared));
}

ReadResult endsEarly(std::string_view name, quint64 got, quint64 declared)
{
    return ReadResult::failure(ReadStatus::Damaged,
        QStringLiteral("the part \"%1\" ends after %2 of %3 bytes").arg(partName(name)).arg(got).arg(declared));
}

ReadResult checksumFailure(std::string_view name)
{
    return ReadResult::failure(
        ReadStatus::Damaged, QStringLiteral("the part \"%1\" fails its checksum").arg(partName(name)));
}

// One decompressor for each thread that reads packages, kept from part to part.
libdeflate_decompressor *decompressor()
{
    struct Owned
    {
        libdeflate_decompressor *decompressor = libdeflate_alloc_decompressor();
        ~Owned() { libdeflate_free_decompressor(decompressor); }
    };
    thread_local const Owned owned;
    return owned.decompressor;
}

} // namespace

std::string lowerAscii(std::string_view name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

ZipPackage::ZipPackage(const QByteArray &bytes)
    : m_bytes(bytes)
{ }

ZipPackage::~ZipPackage()
{
    if (m_archive)
        zip_discard(m_archive);
}

ReadResult ZipPackage::open()
{
    if (ReadResult read = m_directory.read(m_bytes); !read)
        return read;
    // libzip sees the archive alone: the one the end record describes, without what stands before
    // it (another archive) or after it.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(m_bytes.constData() + m_directory.archiveStart(),
        static_cast<zip_uint64_t>(m_directory.archiveEnd() - m_directory.archiveStart()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return ReadResult::failure(
            ReadStatus::NotReadable, QStringLiteral("out of memory while opening the zip archive"));
    }
    // Not ZIP_CHECKCONS: it refuses a local time stamp unlike the directory's, which harms nothing.
    // The directory read above made every check of it that matters.
    m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!m_archive) {
        const QString message = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        zip_source_free(source);
        return ReadResult::failure(
            ReadStatus::Damaged, QStringLiteral("the zip archive is incomplete or broken (%1)").arg(message));
    }
    zip_error_fini(&error);

    if (!sameEntries(m_archive, m_directory))
        return ReadResult::failure(
            ReadStatus::Damaged, QStringLiteral("the zip archive is malformed: it holds more than one directory"));
    const std::vector<ZipDirectoryEntry> &entries = m_directory.entries();
    m_index.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        // Parts go by their stored names: a Unicode-path field may name another part than the one
        // every other reader of the package finds. Two names differing only in case would let one
        // part hide behind the other.
        if (!m_index.emplace(lowerAscii(entries[i].name), i).second)
            return ReadResult::failure(ReadStatus::Damaged,
                QStringLiteral("the zip archive holds the part \"%1\" twice").arg(partName(entries[i].name)));
    }
    return {};
}

bool ZipPackage::contains(std::string_view name) const
{
    return m_index.find(lowerAscii(name)) != m_index.end();
}

ReadResult ZipPackage::read(std::string_view name, QByteArray &out, qint64 maxBytes)
{
    // Emptied, not freed: a buffer the caller keeps from part to part is filled again in place.
    out.resize(0);
    const auto found = m_index.find(lowerAscii(name));
    if (found == m_index.end())
        return ReadResult::failure(
            ReadStatus::Damaged, QStringLiteral("the part \"%1\" is missing").arg(partName(name)));
    const ZipDirectoryEntry &entry = m_directory.entries()[found->second];
    if (entry.size > static_cast<quint64>(maxBytes))
        return ReadResult::failure(ReadStatus::LimitExceeded,
            QStringLiteral("the part \"%1\" declares %2 bytes; at most %3 are read")
                .arg(partName(name))
                .arg(entry.size)
                .arg(maxBytes));
    const auto declared = static_cast<qint64>(entry.size);
    const auto compressed = static_cast<qint64>(std::min<quint64>(entry.compressedSize, limits::kMaxFileBytes));
    if (m_total + declared > limits::kMaxPackageBytes)
        return ReadResult::failure(ReadStatus::LimitExceeded,
            QStringLiteral("the parts of the package add up to more than %1 bytes").arg(limits::kMaxPackageBytes));
    // Past this check a part can only expand to its declared size, so that bounds every part
    // within the ratio too.
    if (declared > limits::kRatioCheckAbove && declared > compressed * limits::kMaxExpansionRatio)
        return ratioFailure(name, compressed);

    const bool plain = (entry.flags & kEncryptedFlag) == 0 && (entry.method == kStored || entry.method == kDeflated);
    ReadResult result = plain ? unpack(entry, name, out) : readThroughLibzip(found->second, name, out, compressed);
    if (!result) {
        // Whatever arrived before a checksum or size error is not trusted.
        out.clear();
        out.squeeze();
        return result;
    }
    m_total += out.size();
    return {};
}

ReadResult ZipPackage::unpack(const ZipDirectoryEntry &entry, std::string_view name, QByteArray &out) const
{
    const auto declared = static_cast<size_t>(entry.size);
    const char *data = m_bytes.constData() + entry.dataOffset;
    const auto stored = static_cast<size_t>(entry.compressedSize);
    size_t got = stored;
    if (entry.method == kStored) {
        if (stored <= declared)
            out.append(data, static_cast<qsizetype>(stored));
    } else {
        // Inflated straight into the buffer the XML is parsed in; never more than the declared size.
        out.resize(static_cast<qsizetype>(declared));
        switch (libdeflate_deflate_decompress(decompressor(), data, stored, out.data(), declared, &got)) {
        case LIBDEFLATE_SUCCESS: break;
        case LIBDEFLATE_INSUFFICIENT_SPACE: got = declared + 1; break;
        default:
            return ReadResult::failure(ReadStatus::Damaged,
                QStringLiteral("the part \"%1\" cannot be inflated (its compressed data is invalid)")
                    .arg(partName(name)));
        }
    }
    if (got > declared)
        return moreThanDeclared(name, entry.size);
    if (got < declared)
        return endsEarly(name, got, entry.size);
    if (libdeflate_crc32(0, out.constData(), got) != entry.crc)
        return checksumFailure(name);
    return {};
}

ReadResult ZipPackage::readThroughLibzip(size_t index, std::string_view name, QByteArray &out, qint64 compressed)
{
    const auto declared = static_cast<qint64>(m_directory.entries()[index].size);
    zip_file_t *file = zip_fopen_index(m_archive, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(m_archive));
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
            return ReadResult::failure(
                ReadStatus::Encrypted, QStringLiteral("the part \"%1\" is encrypted").arg(partName(name)));
        return ReadResult::failure(ReadStatus::Damaged,
            QStringLiteral("the part \"%1\" cannot be opened (%2)").arg(partName(name), libzipMessage(code)));
    }

    // The declared size is only a claim: reserve a bounded amount and count what really arrives.
    out.reserve(static_cast<qsizetype>(std::min<qint64>(declared, 4 * 1024 * 1024)));
    qint64 got = 0;
    ReadResult result;
    for (;;) {
        const qint64 room = std::min<qint64>(kChunk, declared - got + 1);
        const qsizetype before = out.size();
        out.resize(before + static_cast<qsizetype>(room));
        const zip_int64_t n = zip_fread(file, out.data() + before, static_cast<zip_uint64_t>(room));
        if (n < 0) {
            out.resize(before);
            const int code = zip_error_code_zip(zip_file_get_error(file));
            if (code == ZIP_ER_CRC)
                result = checksumFailure(name);
            else
                result = ReadResult::failure(ReadStatus::Damaged,
                    QStringLiteral("the part \"%1\" cannot be inflated (%2)").arg(partName(name), libzipMessage(code)));
            break;
        }
        out.resize(before + static_cast<qsizetype>(n));
        got += n;
        if (got > declared) {
            result = moreThanDeclared(name, static_cast<quint64>(declared));
            break;
        }
        if (got > limits::kRatioCheckAbove && got > compressed * limits::kMaxExpansionRatio) {
            result = ratioFailure(name, compressed);
            break;
        }
        if (n == 0)
            break;
    }
    zip_fclose(file);
    if (result && got != declared)
        result = endsEarly(name, static_cast<quint64>(got), static_cast<quint64>(declared));
    return result;
}

} // namespace servers::word
