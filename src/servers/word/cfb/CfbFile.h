#pragma once

#include "servers/word/cfb/CfbAllocationTable.h"
#include "servers/word/cfb/CfbDirectory.h"
#include "servers/word/cfb/CfbHeader.h"

#include <QByteArray>

#include <optional>

namespace servers::word {

// A compound file ([MS-CFB]) opened for reading streams of its root storage. Every structure is
// checked against the file before use, so any bytes give either streams or a CfbError.
//
//     CfbError error;
//     auto file = CfbFile::open(bytes, error);
//     auto text = file ? file->readStream(QStringLiteral("WordDocument"), error) : std::nullopt;
class CfbFile final
{
public:
    // Reads the header, allocation tables and directory of bytes (kept, implicitly shared).
    static std::optional<CfbFile> open(const QByteArray &bytes, CfbError &error);

    // True when the root storage holds a stream of that name (any letter case). A broken
    // directory tree counts as not holding it; readStream then says why.
    bool hasStream(const QString &name) const;

    // The whole stream; fails when absent (NotFound-like detail), broken or above the part limit.
    std::optional<QByteArray> readStream(const QString &name, CfbError &error) const;

private:
    CfbFile(QByteArray bytes, CfbHeader header);

    std::optional<QByteArray> readChain(const CfbAllocationTable &table, const QByteArray &source, qint64 unitSize,
        qint64 baseOffset, quint32 start, quint64 size, const QString &what, CfbError &error) const;
    bool loadMiniStream(CfbError &error);

    QByteArray m_bytes;
    CfbHeader m_header;
    CfbAllocationTable m_fat;
    CfbAllocationTable m_miniFat;
    std::optional<CfbDirectory> m_directory;
    QByteArray m_miniStream;
};

} // namespace servers::word
