/*
 * Holds FAT or mini FAT entries together with a bound on valid sector numbers. readEntries
 * flattens the given table sectors into one entry list. chain then walks that list from a start
 * sector and returns the sector numbers in order. It fails on a pointer out of range, a loop or a
 * chain that ends too soon.
 */
#include "servers/word/cfb/CfbAllocationTable.h"

namespace servers::word {

CfbAllocationTable::CfbAllocationTable(std::vector<quint32> entries, quint32 sectorLimit)
    : m_entries(std::move(entries))
    , m_sectorLimit(sectorLimit)
{ }

std::vector<quint32> CfbAllocationTable::readEntries(
    ByteSpan file, const CfbHeader &header, const std::vector<quint32> &tableSectors)
{
    // A 512-byte sector holds 128 entries; a 4096-byte sector holds 1024.
    const quint32 perSector = header.sectorSize() / 4;
    std::vector<quint32> entries;
    // Bounded: the sectors were checked to lie in the file, so this is at most the file size / 4.
    entries.reserve(tableSectors.size() * perSector);
    for (quint32 sector : tableSectors) {
        const qint64 offset = header.sectorOffset(sector);
        for (quint32 i = 0; i < perSector; ++i)
            entries.push_back(file.contains(offset + 4 * static_cast<qint64>(i), 4)
                    ? file.u32(offset + 4 * static_cast<qint64>(i))
                    : cfb::kFreeSector); // a last sector cut short reads as free
    }
    return entries;
}

std::optional<std::vector<quint32>> CfbAllocationTable::chain(
    quint32 start, quint32 wanted, const QString &what, CfbError &error) const
{
    // The smaller of the two bounds keeps m_entries[current] in range, e.g. 128 entries with a
    // limit of 300 gives 128.
    const quint32 limit = qMin<quint64>(m_sectorLimit, m_entries.size());
    std::vector<bool> visited(limit, false);
    std::vector<quint32> sectors;
    quint32 current = start;
    // With wanted == 0 the loop ends only on end-of-chain or an error.
    while (wanted == 0 || sectors.size() < wanted) {
        if (current == cfb::kEndOfChain) {
            if (wanted == 0)
                break;
            error = CfbError::damaged(QStringLiteral("sector chain of %1 ends after %2 sectors, expected %3")
                                          .arg(what)
                                          .arg(sectors.size())
                                          .arg(wanted));
            return std::nullopt;
        }
        // Free-sector and other special values are at least the limit, so they fail here instead
        // of indexing the table.
        if (current >= limit) {
            error = CfbError::damaged(QStringLiteral("sector chain of %1 points at sector %2, beyond the %3 sectors "
                                                     "the allocation table covers")
                                          .arg(what)
                                          .arg(current)
                                          .arg(limit));
            return std::nullopt;
        }
        // Each sector can be visited at most once, so the walk takes at most limit steps even on a
        // circular table.
        if (visited[current]) {
            error = CfbError::damaged(QStringLiteral("sector chain of %1 loops at sector %2").arg(what).arg(current));
            return std::nullopt;
        }
        visited[current] = true;
        sectors.push_back(current);
        current = m_entries[current];
    }
    return sectors;
}

} // namespace servers::word
