/*
 * Builds a zip archive on a QIODevice in one forward pass, compressing each entry with raw deflate
 * as its bytes arrive. Callers go beginEntry, any number of write calls, endEntry, and repeat,
 * then finish once; a call out of this order fails. Each local header carries zero CRC and sizes,
 * and a data descriptor after the entry's data supplies the real ones, so nothing is ever seeked
 * back. m_position counts every byte written and gives each entry's offset and the central
 * directory's start. The first failure is kept and makes every later call return false.
 */
#include "servers/sheet/ZipWriter.h"

#include <QDateTime>
#include <QIODevice>

#include <libdeflate.h>
#include <zlib.h>

namespace servers::sheet {

namespace {
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kDataDescriptor = 0x08074b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kEndOfCentralDirectory = 0x06054b50;
constexpr quint16 kVersion = 20; // 2.0: deflate
// Bit 3: sizes and CRC follow the data; bit 11: names are UTF-8.
constexpr quint16 kFlags = 0x0008 | 0x0800;
constexpr quint16 kDeflated = 8;
constexpr quint64 kMax32 = 0xFFFFFFFFu;
constexpr qsizetype kOutputChunk = 256 * 1024;

// Zip fields are little-endian: 0x1234 is written as 0x34 then 0x12.
void put16(QByteArray &out, quint16 value)
{
    out.append(char(value & 0xFF)).append(char(value >> 8));
}

void put32(QByteArray &out, quint32 value)
{
    put16(out, quint16(value & 0xFFFF));
    put16(out, quint16(value >> 16));
}

// MS-DOS time and date of now, as zip headers carry them.
void putDosTime(QByteArray &out)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // Seconds are stored halved: 14:30:47 becomes (14 << 11) | (30 << 5) | 23 = 29655. Years count
    // from 1980, so earlier clocks are clamped to 1980.
    put16(out, quint16((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2)));
    put16(out, quint16(((std::max(d.year(), 1980) - 1980) << 9) | (d.month() << 5) | d.day()));
}
} // namespace

// ready is set only after deflateInit2 succeeds, so the destructor ends only a stream that was
// started.
struct ZipWriter::Deflater
{
    z_stream stream {};
    bool ready = false;
    ~Deflater()
    {
        if (ready)
            deflateEnd(&stream);
    }
};

ZipWriter::ZipWriter(QIODevice &device)
    : m_device(device)
    , m_deflater(std::make_unique<Deflater>())
{
    // Raw deflate (no zlib header), level 1: several times faster than the default level, and
    // markup loses little by it.
    if (deflateInit2(&m_deflater->stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK)
        m_deflater->ready = true;
    else
        fail(QStringLiteral("the compressor could not start"));
}

ZipWriter::~ZipWriter() = default;

// Returns false so callers can write return fail(...); a later reason never replaces the first.
bool ZipWriter::fail(const QString &why)
{
    if (m_error.isEmpty())
        m_error = why;
    return false;
}

bool ZipWriter::put(const QByteArray &bytes)
{
    if (failed())
        return false;
    if (m_device.write(bytes) != bytes.size())
        return fail(m_device.errorString());
    m_position += static_cast<quint64>(bytes.size());
    // Offsets in the headers are 32-bit fields and no ZIP64 records are written, so the archive
    // stops once its length passes 0xFFFFFFFF.
    if (m_position > kMax32)
        return fail(QStringLiteral("the file would pass 4 GiB, more than this file format holds"));
    return true;
}

bool ZipWriter::beginEntry(const QByteArray &name)
{
    if (failed())
        return false;
    if (m_inEntry)
        return fail(QStringLiteral("an entry was started before the previous one ended"));
    Entry entry;
    entry.name = name;
    // Taken before the header is written, so the central directory points at the local header
    // itself.
    entry.offset = m_position;
    entry.crc = 0;
    QByteArray header;
    put32(header, kLocalHeader);
    put16(header, kVersion);
    put16(header, kFlags);
    put16(header, kDeflated);
    putDosTime(header);
    // Flag bit 3 lets these stay zero; endEntry writes the real values in the data descriptor.
    put32(header, 0); // CRC and sizes: in the data descriptor
    put32(header, 0);
    put32(header, 0);
    put16(header, quint16(name.size()));
    put16(header, 0);
    header.append(name);
    m_entries.push_back(std::move(entry));
    m_inEntry = true;
    // Each entry gets its own deflate stream, reusing the one compressor's state.
    deflateReset(&m_deflater->stream);
    return put(header);
}

// Compressed output gathers in m_out and reaches the device only once a 256 KiB chunk is full or
// on Z_FINISH, so small writes don't each cost a device write. The loop repeats while deflate
// filled its whole window, since more output may be pending, and on Z_FINISH until the stream
// ends. compressedSize counts exactly the bytes passed to put.
bool ZipWriter::deflateInto(int flush)
{
    z_stream &stream = m_deflater->stream;
    Entry &entry = m_entries.back();
    int status = Z_OK;
    do {
        const qsizetype used = m_out.size();
        m_out.resize(used + kOutputChunk);
        stream.next_out = reinterpret_cast<Bytef *>(m_out.data() + used);
        stream.avail_out = static_cast<uInt>(kOutputChunk);
        status = deflate(&stream, flush);
        if (status == Z_STREAM_ERROR)
            return fail(QStringLiteral("the compressor failed"));
        m_out.resize(used + kOutputChunk - static_cast<qsizetype>(stream.avail_out));
        if (m_out.size() >= kOutputChunk || flush == Z_FINISH) {
            entry.compressedSize += static_cast<quint64>(m_out.size());
            if (!put(m_out))
                return false;
            m_out.resize(0);
        }
    } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    return true;
}

bool ZipWriter::write(const char *data, qsizetype size)
{
    if (failed())
        return false;
    if (!m_inEntry)
        return fail(QStringLiteral("data was written outside an entry"));
    Entry &entry = m_entries.back();
    z_stream &stream = m_deflater->stream;
    // zlib takes at most 4 GiB - 1 per call.
    while (size > 0) {
        // Pieces of at most 1 GiB keep avail_in within zlib's unsigned int.
        const auto part = static_cast<uInt>(std::min<qsizetype>(size, qsizetype(1) << 30));
        // libdeflate's CRC-32 is several times quicker than zlib's on this machine.
        entry.crc = libdeflate_crc32(entry.crc, data, part);
        entry.size += part;
        // The uncompressed size must also fit the 32-bit size fields.
        if (entry.size > kMax32)
            return fail(QStringLiteral("a part of the file would pass 4 GiB, more than this file format holds"));
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        stream.avail_in = part;
        if (!deflateInto(Z_NO_FLUSH))
            return false;
        data += part;
        size -= part;
    }
    return true;
}

bool ZipWriter::endEntry()
{
    if (failed())
        return false;
    if (!m_inEntry)
        return fail(QStringLiteral("an entry was ended that was not started"));
    // With no input left, Z_FINISH drains what the compressor still holds and closes the stream.
    m_deflater->stream.next_in = nullptr;
    m_deflater->stream.avail_in = 0;
    if (!deflateInto(Z_FINISH))
        return false;
    m_inEntry = false;
    const Entry &entry = m_entries.back();
    QByteArray descriptor;
    put32(descriptor, kDataDescriptor);
    put32(descriptor, entry.crc);
    put32(descriptor, quint32(entry.compressedSize));
    put32(descriptor, quint32(entry.size));
    return put(descriptor);
}

bool ZipWriter::finish()
{
    if (failed())
        return false;
    if (m_inEntry)
        return fail(QStringLiteral("the archive was finished inside an entry"));
    // Entry counts in the end record are 16-bit fields.
    if (m_entries.size() > 0xFFFF)
        return fail(QStringLiteral("the file would hold more than 65,535 parts, more than this file format holds"));
    const quint64 directoryStart = m_position;
    QByteArray directory;
    for (const Entry &entry : m_entries) {
        put32(directory, kCentralHeader);
        put16(directory, kVersion); // made by: MS-DOS attributes, version 2.0
        put16(directory, kVersion);
        put16(directory, kFlags);
        put16(directory, kDeflated);
        putDosTime(directory);
        put32(directory, entry.crc);
        put32(directory, quint32(entry.compressedSize));
        put32(directory, quint32(entry.size));
        put16(directory, quint16(entry.name.size()));
        put16(directory, 0); // extra field
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        // Fits 32 bits because put stops the archive before any offset passes 0xFFFFFFFF.
        put32(directory, quint32(entry.offset));
        directory.append(entry.name);
    }
    if (!put(directory))
        return false;
    QByteArray end;
    put32(end, kEndOfCentralDirectory);
    // Both disk numbers are zero, and the entry count appears twice, for this disk and in total.
    put16(end, 0);
    put16(end, 0);
    put16(end, quint16(m_entries.size()));
    put16(end, quint16(m_entries.size()));
    put32(end, quint32(m_position - directoryStart));
    put32(end, quint32(directoryStart));
    put16(end, 0);
    return put(end);
}

} // namespace servers::sheet
