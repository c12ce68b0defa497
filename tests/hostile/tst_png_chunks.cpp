// Broken PNG files are refused before libpng sees them: libpng reports them on stderr by itself,
// outside Qt's message handler, so a hostile document would fill the terminal and the log.

#include "servers/word/content/PictureProbe.h"
#include "servers/word/content/WordBinaryPictures.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryFile>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// Builds a small valid PNG once, then checks altered copies against pngChunksIntact and against
// both picture decoders while file descriptor 2 is captured.
class tst_PngChunks final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void chunks_data();
    void chunks();

private:
    QByteArray m_png;
};

namespace {

// Whatever the call writes to file descriptor 2.
template<typename Call> QByteArray stderrOf(Call call)
{
    // Flushing before the redirect keeps earlier buffered stderr text out of the capture. Flushing
    // after pushes the call's own buffered output in before fd 2 is restored from the saved
    // duplicate.
    QTemporaryFile capture;
    if (!capture.open())
        return "cannot capture";
    fflush(stderr);
    const int saved = dup(2);
    dup2(capture.handle(), 2);
    call();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    capture.seek(0);
    return capture.readAll();
}

// Most significant byte first, as PNG stores numbers: 0x7FFFFFF0 becomes 7F FF FF F0.
void putBigEndian(QByteArray &bytes, qsizetype offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (24 - 8 * i)) & 0xFF);
}

// Bitwise CRC-32 with the reflected polynomial PNG uses, so an edited chunk can be given a
// matching checksum.
quint32 crc32(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFFU;
    for (const char ch : bytes) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320U ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFU;
}

} // namespace

void tst_PngChunks::initTestCase()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer(&m_png);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(image.save(&buffer, "PNG"));
}

void tst_PngChunks::chunks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("intact");

    QTest::newRow("sound") << m_png << true;
    QTest::newRow("not a PNG") << QByteArray("GIF89a....") << true;
    // IHDR follows the 8-byte signature: its length is at 8, its type at 12, 13 data bytes at 16
    // and its checksum at 29.
    QByteArray checksum = m_png;
    checksum[8 + 8 + 13] = char(checksum[8 + 8 + 13] ^ 0x55); // the IHDR checksum
    QTest::newRow("header checksum") << checksum << false;
    QByteArray type = m_png;
    type[8 + 4] = '\x99'; // IHDR's type is no longer letters
    QTest::newRow("chunk type") << type << false;
    // Dropping the last 6 bytes cuts into the final chunk.
    QTest::newRow("truncated") << m_png.left(m_png.size() - 6) << false;
    QTest::newRow("signature only") << m_png.left(8) << false;
    QByteArray length = m_png;
    putBigEndian(length, 8, 0x7FFFFFF0); // IHDR claims 2 GiB
    QTest::newRow("chunk length past the end") << length << false;
    QByteArray zeroWidth = m_png;
    // Width becomes 0, and the checksum is recomputed over IHDR's type and data (17 bytes from
    // offset 12). The checks must refuse the value itself, not a checksum mismatch.
    putBigEndian(zeroWidth, 16, 0);
    putBigEndian(zeroWidth, 8 + 8 + 13, crc32(QByteArrayView(zeroWidth).sliced(12, 17)));
    QTest::newRow("zero width, checksum fixed") << zeroWidth << false;
}

void tst_PngChunks::chunks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, intact);

    QCOMPARE(servers::word::pngChunksIntact(bytes), intact);
    QByteArray printed = stderrOf([&] {
        const bool probed = servers::word::probePicture(bytes).has_value();
        const bool fromBinary
            = servers::word::WordBinaryPictures::pictureFromBytes(bytes, QStringLiteral("image/png")).has_value();
        if (!intact && (probed || fromBinary))
            qFatal("a broken PNG became a picture");
    });
    QVERIFY2(!printed.contains("libpng"), printed.constData());
}

QTEST_GUILESS_MAIN(tst_PngChunks)
#include "tst_png_chunks.moc"
