#pragma once

#include "servers/word/cfb/CfbHeader.h"

#include <optional>
#include <vector>

namespace servers::word {

// An allocation table: the FAT ([MS-CFB] 2.3) or the mini FAT (2.4). Entry n names the sector that
// follows sector n in its chain.
class CfbAllocationTable final
{
public:
    CfbAllocationTable() = default;
    // sectorLimit: how many sectors (or mini sectors) exist, so how far a chain may point.
    CfbAllocationTable(std::vector<quint32> entries, quint32 sectorLimit);

    // Reads the entries out of the given table sectors (sector size / 4 entries each).
    static std::vector<quint32> readEntries(
        ByteSpan file, const CfbHeader &header, const std::vector<quint32> &tableSectors);

    // Follows the chain from start. wanted > 0: stop once that many sectors are found and fail if
    // the chain ends sooner; wanted == 0: follow to the end of the chain. Fails on a sector outside
    // the table or the limit, and on a loop; "what" names the chain in messages.
    std::optional<std::vector<quint32>> chain(
        quint32 start, quint32 wanted, const QString &what, CfbError &error) const;

    quint32 sectorLimit() const { return m_sectorLimit; }

private:
    std::vector<quint32> m_entries;
    quint32 m_sectorLimit = 0;
};

} // namespace servers::word
