#include "servers/word/package/ZipPackage.h"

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
    out.clear();
    const auto found = m_index.find(lowerAscii(name));
    if (found == m_index.end())
        return ReadResult::failure(
            ReadStatus::Damaged, QStringLiteral("the part \"%1\" is missing").arg(partName(name)));
    const auto index = static_cast<zip_uint64_t>(found->second);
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

    if (declared > limits::kRatioCheckAbove && declared > compressed * limits::kMaxExpansionRatio)
        return ratioFailure(name, compressed);

    zip_file_t *file = zip_fopen_index(m_archive, index, 0);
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
                result = ReadResult::failure(
                    ReadStatus::Damaged, QStringLiteral("the part \"%1\" fails its checksum").arg(partName(name)));
            else
                result = ReadResult::failure(ReadStatus::Damaged,
                    QStringLiteral("the part \"%1\" cannot be inflated (%2)").arg(partName(name), libzipMessage(code)));
            break;
        }
        out.resize(before + static_cast<qsizetype>(n));
        got += n;
        if (got > declared) {
            result = ReadResult::failure(ReadStatus::Damaged,
                QStringLiteral("the part \"%1\" holds more data than its header declares (%2 bytes)")
                    .arg(partName(name))
                    .arg(declared));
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
        result = ReadResult::failure(ReadStatus::Damaged,
            QStringLiteral("the part \"%1\" ends after %2 of %3 bytes").arg(partName(name)).arg(got).arg(declared));
    if (!result) {
        // Whatever arrived before a checksum or size error is not trusted.
        out.clear();
        out.squeeze();
        return result;
    }
    m_total += got;
    return {};
}

} // namespace servers::word
