#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace servers::word {

// A read-only window on bytes with little-endian reads that never step outside it: a read past
// the end gives 0, so callers check a structure's extent once with contains() and then read its
// fields one by one. The bytes are not owned; keep the QByteArray alive while the span is used.
class ByteSpan final
{
public:
    ByteSpan() = default;
    explicit ByteSpan(QByteArrayView bytes)
        : m_bytes(bytes)
    { }

    qint64 size() const { return m_bytes.size(); }

    // True when [offset, offset + length) lies inside the span; safe against overflow.
    bool contains(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset <= size() && length <= size() - offset;
    }

    quint8 u8(qint64 offset) const { return contains(offset, 1) ? static_cast<quint8>(m_bytes[offset]) : 0; }
    quint16 u16(qint64 offset) const
    {
        return contains(offset, 2) ? static_cast<quint16>(u8(offset) | (u8(offset + 1) << 8)) : 0;
    }
    quint32 u32(qint64 offset) const
    {
        return contains(offset, 4) ? static_cast<quint32>(u16(offset)) | (static_cast<quint32>(u16(offset + 2)) << 16)
                                   : 0;
    }
    quint64 u64(qint64 offset) const
    {
        return contains(offset, 8) ? static_cast<quint64>(u32(offset)) | (static_cast<quint64>(u32(offset + 4)) << 32)
                                   : 0;
    }

    // The bytes [offset, offset + length), or an empty span when they are not all inside.
    ByteSpan sub(qint64 offset, qint64 length) const
    {
        return contains(offset, length) ? ByteSpan(m_bytes.sliced(offset, length)) : ByteSpan();
    }

    QByteArrayView view() const { return m_bytes; }

private:
    QByteArrayView m_bytes;
};

} // namespace servers::word
