#pragma once

#include "servers/word/cfb/CfbAllocationTable.h"

#include <QString>

#include <optional>
#include <vector>

namespace servers::word {

// One directory entry, [MS-CFB] 2.6.
struct CfbDirectoryEntry
{
    enum class Type : quint8 { Unused = 0, Storage = 1, Stream = 2, Root = 5 };

    QString name;
    Type type = Type::Unused;
    quint32 left = cfb::kNoStream;
    quint32 right = cfb::kNoStream;
    quint32 child = cfb::kNoStream;
    quint32 startSector = cfb::kEndOfChain;
    quint64 size = 0;
};

// The directory of a compound file: its entries and a lookup of the root storage's streams.
class CfbDirectory final
{
public:
    // Reads every entry along the directory's sector chain and checks the root entry.
    static std::optional<CfbDirectory> read(
        ByteSpan file, const CfbHeader &header, const CfbAllocationTable &fat, CfbError &error);

    const CfbDirectoryEntry &root() const { return m_entries.front(); }

    // The stream directly in the root storage with that name, compared without regard to letter
    // case as [MS-CFB] 2.6.4 orders names. Nothing when absent; error is set only when the tree is
    // broken (a loop or an entry number outside the directory).
    std::optional<CfbDirectoryEntry> findRootStream(const QString &name, CfbError &error) const;

private:
    std::vector<CfbDirectoryEntry> m_entries;
};

} // namespace servers::word
