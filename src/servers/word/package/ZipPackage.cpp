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
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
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

quint64 le(const QByteArray &bytes, qint64 at, int width)
{
    quint64 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// Where every entry's local header and data lie, from the central directory. libzip checks that
// each local header agrees with its directory entry but not that entries keep apart: a package
// whose entries share their data inflates the same bytes many times over.
bool entriesOverlap(const QByteArray &bytes, QString &problem)
{
    const qint64 size = bytes.size();
    const auto fits = [size](quint64 at, quint64 length) {
        return at <= static_cast<quint64>(size) && length <= static_cast<quint64>(size) - at;
    };
    qint64 eocd = -1;
    for (qint64 at = size - 22; at >= 0 && at >= size - 22 - 65535; --at) {
        if (le(bytes, at, 4) == 0x06054b50) {
            eocd = at;
            break;
        }
    }
    if (eocd < 0) {
        problem = QStringLiteral("the end of the zip directory is missing");
        return true;
    }
    quint64 count = le(bytes, eocd + 10, 2);
    quint64 offset = le(bytes, eocd + 16, 4);
    if ((count == 0xFFFF || offset == 0xFFFFFFFF) && eocd >= 20 && le(bytes, eocd - 20, 4) == 0x07064b50) {
        const quint64 record = le(bytes, eocd - 20 + 8, 8);
        if (!fits(record, 56) || le(bytes, static_cast<qint64>(record), 4) != 0x06064b50) {
            problem = QStringLiteral("the zip64 directory record is out of place");
            return true;
        }
        count = le(bytes, static_cast<qint64>(record) + 32, 8);
        offset = le(bytes, static_cast<qint64>(record) + 48, 8);
    }
    std::vector<std::pair<quint64, quint64>> spans; // [start, end) of each entry's header and data
    spans.reserve(static_cast<size_t>(std::min<quint64>(count, limits::kMaxZipEntries)));
    quint64 at = offset;
    for (quint64 i = 0; i < count && i < static_cast<quint64>(limits::kMaxZipEntries); ++i) {
        if (!fits(at, 46) || le(bytes, static_cast<qint64>(at), 4) != 0x02014b50) {
            problem = QStringLiteral("directory entry %1 is out of place").arg(i + 1);
            return true;
        }
        const auto a = static_cast<qint64>(at);
        quint64 compressed = le(bytes, a + 20, 4);
        quint64 uncompressedMarker = le(bytes, a + 24, 4);
        const quint64 nameLength = le(bytes, a + 28, 2);
        const quint64 extraLength = le(bytes, a + 30, 2);
        const quint64 commentLength = le(bytes, a + 32, 2);
        quint64 local = le(bytes, a + 42, 4);
        if (!fits(at + 46, nameLength + extraLength + commentLength)) {
            problem = QStringLiteral("directory entry %1 runs past the end of the file").arg(i + 1);
            return true;
        }
        // Zip64 sizes and offsets stand in the extra field, in this order, only where marked.
        for (quint64 e = at + 46 + nameLength; e + 4 <= at + 46 + nameLength + extraLength;) {
            const auto ea = static_cast<qint64>(e);
            const quint64 id = le(bytes, ea, 2);
            const quint64 length = le(bytes, ea + 2, 2);
            if (id == 0x0001) {
                quint64 field = e + 4;
                const quint64 end = std::min<quint64>(e + 4 + length, at + 46 + nameLength + extraLength);
                if (uncompressedMarker == 0xFFFFFFFF && field + 8 <= end)
                    field += 8;
                if (compressed == 0xFFFFFFFF && field + 8 <= end) {
                    compressed = le(bytes, static_cast<qint64>(field), 8);
                    field += 8;
                }
                if (local == 0xFFFFFFFF && field + 8 <= end)
                    local = le(bytes, static_cast<qint64>(field), 8);
            }
            e += 4 + length;
        }
        if (!fits(local, 30) || le(bytes, static_cast<qint64>(local), 4) != 0x04034b50) {
            problem = QStringLiteral("the data of entry %1 is out of place").arg(i + 1);
            return true;
        }
        const quint64 header
            = 30 + le(bytes, static_cast<qint64>(local) + 26, 2) + le(bytes, static_cast<qint64>(local) + 28, 2);
        if (!fits(local, header) || !fits(local + header, compressed)) {
            problem = QStringLiteral("the data of entry %1 runs past the end of the file").arg(i + 1);
            return true;
        }
        spans.emplace_back(local, local + header + compressed);
        at += 46 + nameLength + extraLength + commentLength;
    }
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].first < spans[i - 1].second) {
            problem = QStringLiteral("two entries share the same bytes");
            return true;
        }
    }
    return false;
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
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source
        = zip_source_buffer_create(m_bytes.constData(), static_cast<zip_uint64_t>(m_bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return ReadResult::failure(
            ReadStatus::NotReadable, QStringLiteral("out of memory while opening the zip archive"));
    }
    // CHECKCONS makes libzip compare every local header with the central directory, which refuses
    // overlapping entries and entries whose headers disagree.
    m_archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!m_archive) {
        const QString message = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        zip_source_free(source);
        return ReadResult::failure(
            ReadStatus::Damaged, QStringLiteral("the zip archive is incomplete or broken (%1)").arg(message));
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    if (count > limits::kMaxZipEntries)
        return ReadResult::failure(ReadStatus::LimitExceeded,
            QStringLiteral("the zip archive has %1 entries; at most %2 are read")
                .arg(count)
                .arg(limits::kMaxZipEntries));
    if (QString problem; entriesOverlap(m_bytes, problem))
        return ReadResult::failure(
            ReadStatus::Damaged, QStringLiteral("the zip archive is malformed: %1").arg(problem));
    m_index.reserve(static_cast<size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(m_archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!name)
            continue;
        // Two parts whose names differ only in case would let one hide behind the other.
        if (!m_index.emplace(lowerAscii(name), i).second)
            return ReadResult::failure(
                ReadStatus::Damaged, QStringLiteral("the zip archive holds the part \"%1\" twice").arg(partName(name)));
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

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || !(stat.valid & ZIP_STAT_COMP_SIZE))
        return ReadResult::failure(ReadStatus::Damaged,
            QStringLiteral("the directory entry of the part \"%1\" is unreadable").arg(partName(name)));
    const auto declared = static_cast<qint64>(stat.size);
    const auto compressed = static_cast<qint64>(stat.comp_size);
    if (declared > maxBytes)
        return ReadResult::failure(ReadStatus::LimitExceeded,
            QStringLiteral("the part \"%1\" declares %2 bytes; at most %3 are read")
                .arg(partName(name))
                .arg(declared)
                .arg(maxBytes));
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
