#include "servers/word/cfb/CfbDirectory.h"

#include <QSet>

namespace servers::word {

namespace {

constexpr qint64 kEntryBytes = 128;
constexpr int kMaxNameBytes = 64;

CfbDirectoryEntry readEntry(ByteSpan entry, quint32 sectorSize)
{
    // [MS-CFB] 2.6.1: the name is UTF-16 with its terminating zero counted in the length.
    CfbDirectoryEntry result;
    const quint16 nameBytes = qMin<quint16>(entry.u16(0x40), kMaxNameBytes);
    QString name;
    for (int i = 0; i + 1 < nameBytes; i += 2) {
        const char16_t unit = entry.u16(i);
        if (unit == 0)
            break;
        name.append(QChar(unit));
    }
    result.name = name;
    const quint8 type = entry.u8(0x42);
    result.type = (type == 1 || type == 2 || type == 5) ? static_cast<CfbDirectoryEntry::Type>(type)
                                                        : CfbDirectoryEntry::Type::Unused;
    result.left = entry.u32(0x44);
    result.right = entry.u32(0x48);
    result.child = entry.u32(0x4C);
    result.startSector = entry.u32(0x74);
    // Version 3 files may leave garbage in the high half of the size, [MS-CFB] 2.6.3.
    result.size = sectorSize == 512 ? entry.u32(0x78) : entry.u64(0x78);
    return result;
}

} // namespace

std::optional<CfbDirectory> CfbDirectory::read(
    ByteSpan file, const CfbHeader &header, const CfbAllocationTable &fat, CfbError &error)
{
    const auto sectors = fat.chain(header.firstDirectorySector(), 0, QStringLiteral("the directory"), error);
    if (!sectors)
        return std::nullopt;
    CfbDirectory directory;
    const qint64 perSector = header.sectorSize() / kEntryBytes;
    directory.m_entries.reserve(sectors->size() * perSector); // bounded by the file's sectors
    for (quint32 sector : *sectors) {
        for (qint64 i = 0; i < perSector; ++i) {
            const qint64 offset = header.sectorOffset(sector) + i * kEntryBytes;
            if (!file.contains(offset, kEntryBytes))
                break;
            directory.m_entries.push_back(readEntry(file.sub(offset, kEntryBytes), header.sectorSize()));
        }
    }
    if (directory.m_entries.empty() || directory.m_entries.front().type != CfbDirectoryEntry::Type::Root) {
        error = CfbError::damaged(QStringLiteral("directory entry 0 is not the root storage"));
        return std::nullopt;
    }
    // Walk the root's tree once now, so a loop or a stray entry number fails the file at once
    // instead of making its streams look absent later.
    if (!directory.findRootStream(QString(), error) && !error.detail.isEmpty())
        return std::nullopt;
    return directory;
}

std::optional<CfbDirectoryEntry> CfbDirectory::findRootStream(const QString &name, CfbError &error) const
{
    // The children of a storage form a binary tree through left and right siblings, [MS-CFB] 2.6.4.
    // Walk all of it (not just the search path) so names ordered wrongly by a writer are still found.
    QSet<quint32> visited;
    std::vector<quint32> pending;
    if (root().child != cfb::kNoStream)
        pending.push_back(root().child);
    std::optional<CfbDirectoryEntry> found;
    while (!pending.empty()) {
        const quint32 id = pending.back();
        pending.pop_back();
        if (id >= m_entries.size()) {
            error = CfbError::damaged(QStringLiteral("directory tree points at entry %1, the directory holds %2")
                                          .arg(id)
                                          .arg(m_entries.size()));
            return std::nullopt;
        }
        if (visited.contains(id) || id == 0) {
            error = CfbError::damaged(QStringLiteral("directory tree loops at entry %1").arg(id));
            return std::nullopt;
        }
        visited.insert(id);
        const CfbDirectoryEntry &entry = m_entries[id];
        if (!found && entry.type == CfbDirectoryEntry::Type::Stream
            && entry.name.compare(name, Qt::CaseInsensitive) == 0)
            found = entry;
        if (entry.left != cfb::kNoStream)
            pending.push_back(entry.left);
        if (entry.right != cfb::kNoStream)
            pending.push_back(entry.right);
    }
    return found;
}

} // namespace servers::word
