#pragma once

#include "servers/word/cfb/CfbHeader.h"

#include <optional>
#include <vector>

namespace servers::word {

// The double-indirect FAT, [MS-CFB] 2.5: where the sectors of the allocation table lie.
class CfbDifat final
{
public:
    // The allocation-table sector numbers: the header's 109 entries, then the DIFAT sector chain.
    // Every number is checked against the file; a looping or short chain fails.
    static std::optional<std::vector<quint32>> fatSectors(ByteSpan file, const CfbHeader &header, CfbError &error);
};

} // namespace servers::word
