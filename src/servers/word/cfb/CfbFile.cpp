/*
 * Opens a compound file in stages: the header, then the DIFAT to locate the FAT, then the FAT
 * itself, then the directory read through the FAT, then the mini stream and mini FAT. Each stage
 * fills error and stops the open on failure. readStream finds a root stream by name and reads it
 * from the mini stream or the regular sectors depending on its size. readChain does the
 * chain-to-bytes copy for both cases.
 */
#include "servers/word/cfb/CfbFile.h"

#include "servers/word/cfb/CfbDifat.h"

namespace servers::word {

CfbFile::CfbFile(QByteArray bytes, CfbHeader header)
    : m_bytes(std::move(bytes))
    , m_header(header)
{ }

std::optional<CfbFile> CfbFile::open(const QByteArray &bytes, CfbError &error)
{
    const ByteSpan span(bytes);
    const auto header = CfbHeader::parse(span, error);
    if (!header)
        return std::nullopt;
    const auto fatSectors = CfbDifat::fatSectors(span, *header, error);
    if (!fatSectors)
        return std::nullopt;

    CfbFile file(bytes, *header);
    // The limit is the file's sector count, so no FAT chain may point at a sector that does not
    // start inside the file.
    file.m_fat = CfbAllocationTable(CfbAllocationTable::readEntries(span, *header, *fatSectors), header->sectorCount());
    file.m_directory = CfbDirectory::read(span, *header, file.m_fat, error);
    if (!file.m_directory)
        return std::nullopt;
    if (!file.loadMiniStream(error))
        return std::nullopt;
    return file;
}

bool CfbFile::loadMiniStream(CfbError &error)
{
    // [MS-CFB] 2.4 and 2.6.2: the root entry holds the mini stream; the mini FAT chains its 64-byte sectors.
    const CfbDirectoryEntry &root = m_directory->root();
    // Without a mini stream, m_miniFat stays empty with a limit of 0, so any later small-stream
    // read fails in chain.
    if (root.size == 0 || root.startSector == cfb::kEndOfChain)
        return true;
    // The mini stream itself lies in regular sectors; the base offset skips the header sector.
    const auto miniStream = readChain(m_fat, m_bytes, m_header.sectorSize(), m_header.sectorSize(), root.startSector,
        root.size, QStringLiteral("the mini stream"), error);
    if (!miniStream)
        return false;
    m_miniStream = *miniStream;

    std::vector<quint32> miniFatSectors;
    if (m_header.miniFatSectorCount() > 0) {
        const auto chain = m_fat.chain(m_header.firstMiniFatSector(), m_header.miniFatSectorCount(),
            QStringLiteral("the mini allocation table"), error);
        if (!chain)
            return false;
        miniFatSectors = *chain;
    }
    // E.g. a 640-byte mini stream holds 640 / 64 = 10 mini sectors; a partial mini sector at the
    // end is not counted.
    const quint32 miniSectors = static_cast<quint32>(m_miniStream.size() / m_header.miniSectorSize());
    m_miniFat
        = CfbAllocationTable(CfbAllocationTable::readEntries(ByteSpan(m_bytes), m_header, miniFatSectors), miniSectors);
    return true;
}

bool CfbFile::hasStream(const QString &name) const
{
    CfbError ignored;
    return m_directory->findRootStream(name, ignored).has_value();
}

std::optional<QByteArray> CfbFile::readStream(const QString &name, CfbError &error) const
{
    const auto entry = m_directory->findRootStream(name, error);
    if (!entry) {
        // An empty detail means the tree is sound and the name is simply absent.
        if (error.detail.isEmpty())
            error = CfbError::damaged(QStringLiteral("no stream '%1' in the compound file").arg(name));
        return std::nullopt;
    }
    if (entry->size > static_cast<quint64>(limits::kMaxPartBytes)) {
        error = { ReadStatus::TooLarge,
            QStringLiteral("stream '%1' holds %2 bytes, more than the limit of %3")
                .arg(name)
                .arg(entry->size)
                .arg(limits::kMaxPartBytes) };
        return std::nullopt;
    }
    const QString what = QStringLiteral("stream '%1'").arg(name);
    // Below the cutoff the stream lies in the mini stream, where mini sector n starts at n * 64
    // with no header, hence the base offset of 0.
    if (entry->size < m_header.miniStreamCutoff())
        return readChain(
            m_miniFat, m_miniStream, m_header.miniSectorSize(), 0, entry->startSector, entry->size, what, error);
    return readChain(
        m_fat, m_bytes, m_header.sectorSize(), m_header.sectorSize(), entry->startSector, entry->size, what, error);
}

std::optional<QByteArray> CfbFile::readChain(const CfbAllocationTable &table, const QByteArray &source, qint64 unitSize,
    qint64 baseOffset, quint32 start, quint64 size, const QString &what, CfbError &error) const
{
    if (size == 0)
        return QByteArray();
    // A stream cannot hold more than its source; checked before anything is allocated.
    if (size > static_cast<quint64>(source.size())) {
        error = CfbError::damaged(QStringLiteral("%1 declares %2 bytes, more than the %3 bytes it can lie in")
                                      .arg(what)
                                      .arg(size)
                                      .arg(source.size()));
        return std::nullopt;
    }
    // Rounds up to whole sectors, e.g. 1000 bytes in 512-byte sectors gives 2.
    const quint32 wanted = static_cast<quint32>((size + unitSize - 1) / unitSize);
    const auto sectors = table.chain(start, wanted, what, error);
    if (!sectors)
        return std::nullopt;
    QByteArray result;
    result.reserve(static_cast<qsizetype>(size));
    const ByteSpan span(source);
    for (quint32 sector : *sectors) {
        const qint64 offset = baseOffset + static_cast<qint64>(sector) * unitSize;
        // The last sector is trimmed to what remains, e.g. 1000 bytes take 512 and then 488.
        const qint64 length = qMin<qint64>(unitSize, static_cast<qint64>(size) - result.size());
        // The last file sector may be cut short, so the slice is checked against the source before
        // copying.
        if (!span.contains(offset, length)) {
            error = CfbError::damaged(QStringLiteral("%1 is cut short at sector %2").arg(what).arg(sector));
            return std::nullopt;
        }
        result.append(span.view().sliced(offset, length));
    }
    return result;
}

} // namespace servers::word
