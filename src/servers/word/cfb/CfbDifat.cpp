/*
 * Builds the list of allocation-table sector numbers. The first ones come from the header's
 * built-in slots, the rest from following the DIFAT sector chain. Each DIFAT sector gives entries
 * followed by the next sector's number in its last slot. Collecting stops once the header's FAT
 * sector count is reached, and every number is checked against the file's sector count.
 */
#include "servers/word/cfb/CfbDifat.h"

namespace servers::word {

std::optional<std::vector<quint32>> CfbDifat::fatSectors(ByteSpan file, const CfbHeader &header, CfbError &error)
{
    // The header already limits this count to the number of sectors, so the reserve below is
    // bounded by the file size.
    const quint32 wanted = header.fatSectorCount(); // checked against the file's sectors by the header
    const quint32 sectors = header.sectorCount();
    std::vector<quint32> result;
    result.reserve(wanted);

    // Each accepted number is below sectorCount, so every FAT sector starts inside the file.
    auto take = [&](quint32 sector) {
        if (sector >= sectors) {
            error = CfbError::damaged(QStringLiteral("allocation-table sector %1 lies outside the file's %2 sectors")
                                          .arg(sector)
                                          .arg(sectors));
            return false;
        }
        result.push_back(sector);
        return true;
    };

    for (int i = 0; i < cfb::kHeaderDifatEntries && result.size() < wanted; ++i) {
        if (!take(header.headerDifat()[i]))
            return std::nullopt;
    }

    // [MS-CFB] 2.5: each DIFAT sector holds (sector size / 4 - 1) entries and the next sector's number.
    const quint32 perSector = header.sectorSize() / 4 - 1;
    std::vector<bool> visited(sectors, false);
    quint32 next = header.firstDifatSector();
    quint32 walked = 0;
    // Only entered when the header slots did not supply enough numbers.
    while (result.size() < wanted) {
        if (next >= sectors) {
            error = CfbError::damaged(QStringLiteral("DIFAT chain ends at %1 after %2 of %3 allocation-table sectors")
                                          .arg(next)
                                          .arg(result.size())
                                          .arg(wanted));
            return std::nullopt;
        }
        // Both the visited set and the header's DIFAT count cap the walk, so a circular chain
        // cannot run forever.
        if (visited[next] || walked >= header.difatSectorCount()) {
            error = CfbError::damaged(QStringLiteral("DIFAT chain loops at sector %1").arg(next));
            return std::nullopt;
        }
        visited[next] = true;
        ++walked;
        const qint64 offset = header.sectorOffset(next);
        // With 512-byte sectors, 127 entries come from each DIFAT sector; with 4096-byte sectors,
        // 1023.
        for (quint32 i = 0; i < perSector && result.size() < wanted; ++i) {
            if (!take(file.u32(offset + 4 * static_cast<qint64>(i))))
                return std::nullopt;
        }
        // The last slot links to the next DIFAT sector; an end-of-chain value there fails the next
        // pass only if more entries are still wanted.
        next = file.u32(offset + 4 * static_cast<qint64>(perSector));
    }
    return result;
}

} // namespace servers::word
