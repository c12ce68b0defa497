/*
 * Reads and validates the header fields of a compound file. It first checks the signature, the
 * byte order mark and the sector shifts. It then derives the sector count from the file length and
 * checks every count and start sector against it. A header is returned only when all checks pass,
 * so later stages can size vectors and follow chains from its values without checking them again.
 */
#include "servers/word/cfb/CfbHeader.h"

namespace servers::word {

namespace {

constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr qint64 kHeaderFieldsBytes = 512; // the fields; a 4096-byte sector pads them with zeros
constexpr quint16 kByteOrderMark = 0xFFFE;
constexpr quint16 kMiniSectorShift = 6;
constexpr quint32 kMiniStreamCutoff = 4096;

// E.g. 65279 gives "0xfeff".
QString hex(quint32 value)
{
    return QStringLiteral("0x%1").arg(value, 0, 16);
}

// A chain start must name a sector inside the file, or say the chain is empty.
bool startInside(quint32 start, quint32 count, quint32 sectorCount)
{
    // A count of 0 also accepts end-of-chain as the start; a non-zero count needs a start inside
    // the file.
    return count == 0 ? (start == cfb::kEndOfChain || start < sectorCount) : start < sectorCount;
}

} // namespace

bool CfbHeader::hasSignature(ByteSpan file)
{
    // A file shorter than 8 bytes fails here without reading past its end.
    return file.contains(0, 8) && file.view().first(8) == QByteArrayView(kSignature, 8);
}

std::optional<CfbHeader> CfbHeader::parse(ByteSpan file, CfbError &error)
{
    // [MS-CFB] 2.2: every field is checked before anything is sized from it.
    if (!hasSignature(file)) {
        // A missing signature means the bytes are some other format, so this is reported as
        // Unsupported, while every later failure is Damaged.
        error = { ReadStatus::Unsupported, QStringLiteral("not a compound file (no compound-file signature)") };
        return std::nullopt;
    }
    if (file.size() < kHeaderFieldsBytes) {
        error = CfbError::damaged(
            QStringLiteral("compound-file header cut short: %1 bytes, expected at least 512").arg(file.size()));
        return std::nullopt;
    }
    if (file.u16(0x1C) != kByteOrderMark) {
        error = CfbError::damaged(QStringLiteral("byte order mark %1, expected 0xfffe").arg(hex(file.u16(0x1C))));
        return std::nullopt;
    }
    const quint16 sectorShift = file.u16(0x1E);
    // Shift 9 gives 512-byte sectors and shift 12 gives 4096-byte sectors.
    if (sectorShift != 9 && sectorShift != 12) {
        error = CfbError::damaged(QStringLiteral("sector shift %1, expected 9 or 12").arg(sectorShift));
        return std::nullopt;
    }
    const quint16 miniShift = file.u16(0x20);
    if (miniShift != kMiniSectorShift) {
        error = CfbError::damaged(QStringLiteral("mini sector shift %1, expected 6").arg(miniShift));
        return std::nullopt;
    }
    CfbHeader header;
    header.m_sectorSize = 1u << sectorShift;
    header.m_miniSectorSize = 1u << miniShift;
    // With 4096-byte sectors the header fills a whole sector, so a file with only 512 bytes must
    // still fail.
    if (file.size() < header.m_sectorSize) {
        error = CfbError::damaged(QStringLiteral("file of %1 bytes is shorter than its %2-byte header sector")
                                      .arg(file.size())
                                      .arg(header.m_sectorSize));
        return std::nullopt;
    }
    // The header sector is not numbered. E.g. a 2000-byte file with 512-byte sectors has a body of
    // 1488 bytes and (1488 + 511) / 512 = 3 sectors, the last one cut short.
    const qint64 body = file.size() - header.m_sectorSize;
    header.m_sectorCount = static_cast<quint32>(
        qMin<qint64>((body + header.m_sectorSize - 1) / header.m_sectorSize, cfb::kMaxRegularSector));

    // All of these offsets are safe because the file holds at least 512 bytes; the last DIFAT slot
    // lies at 0x4C + 4 * 108 = 508, ending at 512.
    header.m_fatSectorCount = file.u32(0x2C);
    header.m_firstDirectorySector = file.u32(0x30);
    header.m_miniStreamCutoff = file.u32(0x38);
    header.m_firstMiniFatSector = file.u32(0x3C);
    header.m_miniFatSectorCount = file.u32(0x40);
    header.m_firstDifatSector = file.u32(0x44);
    header.m_difatSectorCount = file.u32(0x48);
    for (int i = 0; i < cfb::kHeaderDifatEntries; ++i)
        header.m_headerDifat[i] = file.u32(0x4C + 4 * i);

    const quint32 sectors = header.m_sectorCount;
    // readStream relies on this value to choose between the mini stream and regular sectors.
    if (header.m_miniStreamCutoff != kMiniStreamCutoff) {
        error
            = CfbError::damaged(QStringLiteral("mini stream cutoff %1, expected 4096").arg(header.m_miniStreamCutoff));
        return std::nullopt;
    }
    // Capping the count at the sector count bounds what CfbDifat reserves and collects.
    if (header.m_fatSectorCount == 0 || header.m_fatSectorCount > sectors) {
        error = CfbError::damaged(QStringLiteral("header names %1 allocation-table sectors, the file holds %2 sectors")
                                      .arg(header.m_fatSectorCount)
                                      .arg(sectors));
        return std::nullopt;
    }
    if (header.m_firstDirectorySector >= sectors) {
        error = CfbError::damaged(QStringLiteral("first directory sector %1 lies outside the file's %2 sectors")
                                      .arg(header.m_firstDirectorySector)
                                      .arg(sectors));
        return std::nullopt;
    }
    // Capping the count at the sector count bounds the number of sectors the mini FAT chain may
    // ask for.
    if (header.m_miniFatSectorCount > sectors
        || !startInside(header.m_firstMiniFatSector, header.m_miniFatSectorCount, sectors)) {
        error = CfbError::damaged(QStringLiteral("mini allocation table (%1 sectors from sector %2) lies outside the "
                                                 "file's %3 sectors")
                                      .arg(header.m_miniFatSectorCount)
                                      .arg(header.m_firstMiniFatSector)
                                      .arg(sectors));
        return std::nullopt;
    }
    // This count also caps how many DIFAT sectors CfbDifat will walk.
    if (header.m_difatSectorCount > sectors
        || !startInside(header.m_firstDifatSector, header.m_difatSectorCount, sectors)) {
        error = CfbError::damaged(QStringLiteral("DIFAT (%1 sectors from sector %2) lies outside the file's %3 sectors")
                                      .arg(header.m_difatSectorCount)
                                      .arg(header.m_firstDifatSector)
                                      .arg(sectors));
        return std::nullopt;
    }
    return header;
}

} // namespace servers::word
