#pragma once

#include "servers/word/content/CfbByteSpan.h"
#include "servers/word/cfb/CfbError.h"

#include <array>
#include <optional>

namespace servers::word {

// Special sector numbers, [MS-CFB] 2.1.
namespace cfb {
inline constexpr quint32 kMaxRegularSector = 0xFFFFFFFA;
inline constexpr quint32 kDifatSector = 0xFFFFFFFC;
inline constexpr quint32 kFatSector = 0xFFFFFFFD;
inline constexpr quint32 kEndOfChain = 0xFFFFFFFE;
inline constexpr quint32 kFreeSector = 0xFFFFFFFF;
inline constexpr quint32 kNoStream = 0xFFFFFFFF;
inline constexpr int kHeaderDifatEntries = 109;
} // namespace cfb

// The compound-file header, [MS-CFB] 2.2, checked against the size of the file it came from.
class CfbHeader final
{
public:
    // Reads and checks the header of file; on failure returns nothing and fills error.
    static std::optional<CfbHeader> parse(ByteSpan file, CfbError &error);

    // True when the bytes start with the compound-file signature.
    static bool hasSignature(ByteSpan file);

    quint32 sectorSize() const { return m_sectorSize; }
    quint32 miniSectorSize() const { return m_miniSectorSize; }
    quint32 miniStreamCutoff() const { return m_miniStreamCutoff; }
    // Sectors that start inside the file (the last one may be cut short).
    quint32 sectorCount() const { return m_sectorCount; }
    qint64 sectorOffset(quint32 sector) const { return (static_cast<qint64>(sector) + 1) * m_sectorSize; }

    quint32 fatSectorCount() const { return m_fatSectorCount; }
    quint32 firstDirectorySector() const { return m_firstDirectorySector; }
    quint32 firstMiniFatSector() const { return m_firstMiniFatSector; }
    quint32 miniFatSectorCount() const { return m_miniFatSectorCount; }
    quint32 firstDifatSector() const { return m_firstDifatSector; }
    quint32 difatSectorCount() const { return m_difatSectorCount; }
    const std::array<quint32, cfb::kHeaderDifatEntries> &headerDifat() const { return m_headerDifat; }

private:
    CfbHeader() = default;

    quint32 m_sectorSize = 512;
    quint32 m_miniSectorSize = 64;
    quint32 m_miniStreamCutoff = 4096;
    quint32 m_sectorCount = 0;
    quint32 m_fatSectorCount = 0;
    quint32 m_firstDirectorySector = cfb::kEndOfChain;
    quint32 m_firstMiniFatSector = cfb::kEndOfChain;
    quint32 m_miniFatSectorCount = 0;
    quint32 m_firstDifatSector = cfb::kEndOfChain;
    quint32 m_difatSectorCount = 0;
    std::array<quint32, cfb::kHeaderDifatEntries> m_headerDifat {};
};

} // namespace servers::word
