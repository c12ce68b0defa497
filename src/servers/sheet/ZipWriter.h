#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

namespace servers::sheet {

// Writes a zip archive front to back onto a device, one entry at a time, each deflated as it is
// written (fast compression: a spreadsheet part is mostly markup that compresses well anyway).
// Nothing is held beyond the entry being compressed and the list of names. Archives and entries
// stay below 4 GiB (no ZIP64); past that, writing fails.
//
//     ZipWriter zip(file);
//     zip.beginEntry("a.xml");
//     zip.write("<a/>");
//     zip.endEntry();
//     if (!zip.finish()) report(zip.errorString());
class ZipWriter final
{
public:
    explicit ZipWriter(QIODevice &device);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Starts an entry (the previous one, if any, must have been ended).
    bool beginEntry(const QByteArray &name);
    bool write(const char *data, qsizetype size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    bool endEntry();
    // Writes the central directory. False when anything failed on the way.
    bool finish();

    bool failed() const { return !m_error.isEmpty(); }
    // What failed, in words; empty when nothing did.
    const QString &errorString() const { return m_error; }

private:
    struct Entry
    {
        QByteArray name;
        quint32 crc = 0;
        quint64 compressedSize = 0;
        quint64 size = 0;
        quint64 offset = 0;
    };
    struct Deflater;

    bool put(const QByteArray &bytes);
    bool deflateInto(int flush);
    bool fail(const QString &why);

    QIODevice &m_device;
    std::unique_ptr<Deflater> m_deflater;
    std::vector<Entry> m_entries;
    QByteArray m_out; // compressed bytes not yet written
    quint64 m_position = 0;
    bool m_inEntry = false;
    QString m_error;
};

} // namespace servers::sheet
