#include "servers/word/legacy/LegacyReader.h"

#include "servers/word/legacy/RevengeContentCollector.h"

#include <QtEndian>

#include <librevenge-stream/librevenge-stream.h>
#include <libwpd/libwpd.h>
#include <libwps/libwps.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace servers::word {

namespace {

// The file names under which WordPerfect 4.2 and Mac 1.x files, which carry no signature, are
// looked for (their format is otherwise told from text only by guessing).
const char *const kWordPerfectExtensions[] = { "wpd", "wp", "wp4", "wp5", "wp6", "wp7", "wp8", "wpt", "wcm", "doc" };

bool hasPrefix(const QByteArray &file, const char *prefix, size_t size)
{
    return static_cast<size_t>(file.size()) >= size && std::memcmp(file.constData(), prefix, size) == 0;
}

bool hasWordPerfectName(const QString &fileName)
{
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < slash)
        return false;
    const QString extension = fileName.mid(dot + 1).toLower();
    for (const char *known : kWordPerfectExtensions)
        if (extension == QLatin1String(known))
            return true;
    return false;
}

// The bytes of a file that is no compound file, read where they are: the library's own string
// stream would copy the whole file first.
class ByteStream final : public librevenge::RVNGInputStream
{
public:
    explicit ByteStream(const QByteArray &bytes)
        : m_data(reinterpret_cast<const unsigned char *>(bytes.constData()))
        , m_size(static_cast<long>(bytes.size()))
    { }

    bool isStructured() override { return false; }
    unsigned subStreamCount() override { return 0; }
    const char *subStreamName(unsigned) override { return nullptr; }
    bool existsSubStream(const char *) override { return false; }
    librevenge::RVNGInputStream *getSubStreamByName(const char *) override { return nullptr; }
    librevenge::RVNGInputStream *getSubStreamById(unsigned) override { return nullptr; }

    const unsigned char *read(unsigned long numBytes, unsigned long &numBytesRead) override
    {
        numBytesRead = std::min(numBytes, static_cast<unsigned long>(m_size - m_position));
        if (numBytesRead == 0)
            return nullptr;
        const unsigned char *at = m_data + m_position;
        m_position += static_cast<long>(numBytesRead);
        return at;
    }

    // A position outside the bytes is clamped to them and reported as a failure.
    int seek(long offset, librevenge::RVNG_SEEK_TYPE seekType) override
    {
        const long base = seekType == librevenge::RVNG_SEEK_CUR ? m_position
            : seekType == librevenge::RVNG_SEEK_END             ? m_size
                                                                : 0;
        if (offset < -base || offset > m_size - base) {
            m_position = offset < -base ? 0 : m_size;
            return -1;
        }
        m_position = base + offset;
        return 0;
    }
    long tell() override { return m_position; }
    bool isEnd() override { return m_position >= m_size; }

private:
    const unsigned char *m_data;
    long m_size;
    long m_position = 0;
};

bool isCompound(const QByteArray &file)
{
    return hasPrefix(file, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

// Compound files need the library's stream, which reads their streams by name.
std::unique_ptr<librevenge::RVNGInputStream> streamOf(const QByteArray &file)
{
    if (!isCompound(file))
        return std::make_unique<ByteStream>(file);
    return std::make_unique<librevenge::RVNGStringStream>(
        reinterpret_cast<const unsigned char *>(file.constData()), static_cast<unsigned>(file.size()));
}

bool isWorksText(librevenge::RVNGInputStream &stream, bool &encrypted)
{
    libwps::WPSKind kind = libwps::WPS_TEXT;
    libwps::WPSCreator creator = libwps::WPS_MSWORKS;
    bool needEncoding = false;
    const libwps::WPSConfidence confidence
        = libwps::WPSDocument::isFileFormatSupported(&stream, kind, creator, needEncoding);
    encrypted = confidence == libwps::WPS_CONFIDENCE_SUPPORTED_ENCRYPTION;
    // Of the other formats the library knows, the spreadsheets and databases are not documents, and
    // the plain-text ones (XyWrite, Pocket Word) it may claim too eagerly.
    const bool wordProcessor
        = creator == libwps::WPS_MSWORKS || creator == libwps::WPS_MSWRITE || creator == libwps::WPS_DOSWORD;
    return confidence != libwps::WPS_CONFIDENCE_NONE && kind == libwps::WPS_TEXT && wordProcessor;
}

ReadResult damaged(const char *format, const char *why)
{
    return ReadResult::failure(ReadStatus::Damaged,
        QStringLiteral("the %1 document could not be read to its end (%2)")
            .arg(QLatin1String(format), QLatin1String(why)));
}

// The library reads nothing, and says nothing, when the document area lies past the end of a file
// that was cut short: that file is damaged, not empty.
std::optional<ReadResult> checkDocumentArea(const QByteArray &file)
{
    if (!hasPrefix(file, "\xFFWPC", 4))
        return std::nullopt;
    const quint32 offset = qFromLittleEndian<quint32>(file.constData() + 4);
    if (offset < static_cast<quint64>(file.size()))
        return std::nullopt;
    return ReadResult::failure(ReadStatus::Damaged,
        QStringLiteral("its text should start at byte %1, but the file ends at byte %2").arg(offset).arg(file.size()));
}

ReadResult readWordPerfect(
    const QByteArray &file, librevenge::RVNGInputStream &stream, RevengeContentCollector &collector)
{
    const libwpd::WPDConfidence confidence = libwpd::WPDocument::isFileFormatSupported(&stream);
    if (confidence == libwpd::WPD_CONFIDENCE_SUPPORTED_ENCRYPTION
        || confidence == libwpd::WPD_CONFIDENCE_UNSUPPORTED_ENCRYPTION)
        return ReadResult::failure(
            ReadStatus::Encrypted, QStringLiteral("the WordPerfect document is password-protected"));
    if (confidence == libwpd::WPD_CONFIDENCE_NONE)
        return ReadResult::failure(ReadStatus::Unsupported,
            QStringLiteral("it is a WordPerfect file, but not a document of a version this program reads"));
    if (std::optional<ReadResult> cut = checkDocumentArea(file))
        return std::move(*cut);
    stream.seek(0, librevenge::RVNG_SEEK_SET);
    switch (libwpd::WPDocument::parse(&stream, &collector, nullptr)) {
    case libwpd::WPD_OK: return {};
    case libwpd::WPD_UNSUPPORTED_ENCRYPTION_ERROR:
    case libwpd::WPD_PASSWORD_MISSMATCH_ERROR:
        return ReadResult::failure(
            ReadStatus::Encrypted, QStringLiteral("the WordPerfect document is password-protected"));
    case libwpd::WPD_FILE_ACCESS_ERROR: return damaged("WordPerfect", "it ends too early or points outside itself");
    case libwpd::WPD_PARSE_ERROR: return damaged("WordPerfect", "its structure is broken");
    case libwpd::WPD_OLE_ERROR: return damaged("WordPerfect", "its compound file is broken");
    case libwpd::WPD_UNKNOWN_ERROR: break;
    }
    return damaged("WordPerfect", "the reading library gave up");
}

ReadResult readWorks(librevenge::RVNGInputStream &stream, RevengeContentCollector &collector)
{
    bool encrypted = false;
    if (!isWorksText(stream, encrypted))
        return ReadResult::failure(ReadStatus::Unsupported, QStringLiteral("it is not a Works text document"));
    if (encrypted)
        return ReadResult::failure(ReadStatus::Encrypted, QStringLiteral("the Works document is password-protected"));
    stream.seek(0, librevenge::RVNG_SEEK_SET);
    switch (libwps::WPSDocument::parse(&stream, &collector, "", "")) {
    case libwps::WPS_OK: return {};
    case libwps::WPS_ENCRYPTION_ERROR:
        return ReadResult::failure(ReadStatus::Encrypted, QStringLiteral("the Works document is password-protected"));
    case libwps::WPS_FILE_ACCESS_ERROR: return damaged("Works", "it ends too early or points outside itself");
    case libwps::WPS_PARSE_ERROR: return damaged("Works", "its structure is broken");
    case libwps::WPS_OLE_ERROR: return damaged("Works", "its compound file is broken");
    case libwps::WPS_UNKNOWN_ERROR: break;
    }
    return damaged("Works", "the reading library gave up");
}

// Documents are read on several threads at once (read ahead of an import); the libraries are not
// known to allow that, so one thread at a time uses them.
std::mutex &libraryLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

LegacyFormat sniffLegacyFormat(const QByteArray &file, const QString &fileName)
{
    const std::lock_guard lock(libraryLock());
    // Below this, no format here has room for its header and a word.
    if (file.size() < 16)
        return LegacyFormat::None;
    // "\xFFWPC" starts WordPerfect 5 and later; "\xFE\xFF\x61\x61" a WordPerfect 4.2 file with a password.
    if (hasPrefix(file, "\xFFWPC", 4) || hasPrefix(file, "\xFE\xFF\x61\x61", 4))
        return LegacyFormat::WordPerfect;
    try {
        const auto stream = streamOf(file);
        const bool compound = isCompound(file);
        if (compound && stream->isStructured() && stream->existsSubStream("PerfectOffice_MAIN"))
            return LegacyFormat::WordPerfect;
        if (!compound && hasWordPerfectName(fileName)) {
            const libwpd::WPDConfidence confidence = libwpd::WPDocument::isFileFormatSupported(stream.get());
            if (confidence != libwpd::WPD_CONFIDENCE_NONE)
                return LegacyFormat::WordPerfect;
        }
        stream->seek(0, librevenge::RVNG_SEEK_SET);
        bool encrypted = false;
        if (isWorksText(*stream, encrypted))
            return LegacyFormat::Works;
    } catch (...) {
        // A library that throws at a file does not read it.
    }
    return LegacyFormat::None;
}

ReadResult readLegacyDocument(const QByteArray &file, LegacyFormat format, bool withPictures)
{
    const std::lock_guard lock(libraryLock());
    if (std::optional<ReadResult> oversize = refuseOversizeFile(file))
        return std::move(*oversize);
    RevengeContentCollector collector(withPictures);
    ReadResult result;
    try {
        const auto stream = streamOf(file);
        switch (format) {
        case LegacyFormat::WordPerfect: result = readWordPerfect(file, *stream, collector); break;
        case LegacyFormat::Works: result = readWorks(*stream, collector); break;
        case LegacyFormat::None:
            return ReadResult::failure(ReadStatus::Unsupported, QStringLiteral("it is neither WordPerfect nor Works"));
        }
    } catch (const RevengeContentCollector::Stop &) {
        // A limit passed where the library did not catch it: failure() below says which.
    } catch (...) {
        result = damaged(format == LegacyFormat::WordPerfect ? "WordPerfect" : "Works", "the reading library failed");
    }
    // A limit the collector stopped the library at comes first: the library only saw an exception.
    if (std::optional<ReadResult> limit = collector.failure())
        return std::move(*limit);
    if (!result)
        return result;
    result.content = collector.finish();
    return result;
}

} // namespace servers::word
