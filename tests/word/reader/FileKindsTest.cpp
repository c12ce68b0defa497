/*
 * Checks readDocumentBytes on two kinds of input. Files of other formats must be refused as
 * Unsupported, with a detail naming the format. Text that merely starts like one of those formats'
 * signatures must still be read as text, with its first line as the first row. Signature samples
 * are padded past their magic bytes, and the spreadsheet and presentation samples come from
 * fixtures.
 */
#include "word/ContentText.h"

#include "servers/word/reader/FileReader.h"

#include <QTest>

using namespace servers::word;
using wordbinary_test::fixture;

class FileKindsTest final : public QObject
{
    Q_OBJECT

private slots:
    void readNonDocument_namesWhatItIs_data();
    void readNonDocument_namesWhatItIs();
    void readTextLookalike_readsAsText_data();
    void readTextLookalike_readsAsText();
};

void FileKindsTest::readNonDocument_namesWhatItIs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("named");
    const QByteArray pad(300, 'x');
    QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1A\n") + pad << "it is a PNG image file";
    QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0") + pad << "it is a JPEG image file";
    // Built with an explicit length of 18 because the header holds NUL bytes that would end a
    // plain C string; the mp3 row does the same with 6.
    QTest::newRow("bitmap") << QByteArray("BM\x36\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18) + pad
                            << "it is a bitmap image file";
    QTest::newRow("bzip2") << QByteArray("BZh91AY&SY") + pad << "it is a bzip2 archive file";
    QTest::newRow("mp3") << QByteArray("ID3\x04\0\0", 6) + pad << "it is an MP3 audio file";
    QTest::newRow("gzip") << QByteArray("\x1F\x8B\x08") + pad << "it is a gzip archive file";
    // tar is marked by "ustar" at offset 257, after 257 filler bytes.
    QTest::newRow("tar") << QByteArray(257, 'a') + "ustar" + pad << "it is a tar archive file";
    QTest::newRow("elf") << QByteArray("\x7F"
                                       "ELF\x02")
            + pad << "it is an executable program (ELF) file";
    // 2 + 58 bytes put the 4-byte value 0x40 at offset 60, where the MZ header keeps the offset of
    // the PE header; "PE" and two NULs follow at offset 64.
    QByteArray exe = QByteArray("MZ") + QByteArray(58, 'x') + QByteArray("\x40\0\0\0", 4) + "PE" + QByteArray(2, '\0');
    QTest::newRow("windows program") << exe << "it is an executable program (Windows) file";
    QTest::newRow("xls") << fixture("cfb_not_word.cfb") << "it is an Excel spreadsheet file";
    QTest::newRow("ppt") << fixture("misc_slides.ppt") << "it is a PowerPoint presentation file";
    // Bytes without a signature or NUL bytes are no text either, whatever code page could map them.
    QByteArray noise;
    for (int i = 0; i < 4096; ++i)
        noise.append(static_cast<char>((i * 7919 + 13) % 255 + 1));
    QTest::newRow("binary without NUL") << noise << "binary data";
}

void FileKindsTest::readNonDocument_namesWhatItIs()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, named);
    QVERIFY(!bytes.isEmpty());
    const ReadResult read = readDocumentBytes(bytes);
    QCOMPARE(read.status, ReadStatus::Unsupported);
    // Only the phrase naming the kind has to appear in the detail.
    QVERIFY2(read.detail.contains(named), qPrintable(read.detail));
}

// Text that begins like a signature, and text with the control characters real files carry.
void FileKindsTest::readTextLookalike_readsAsText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("firstRow");
    // The \r\n ends the first row, and the row holds the line without it.
    QTest::newRow("BM") << QByteArray("BMW and Audi\r\nsecond line") << "BMW and Audi";
    QTest::newRow("MZ") << QByteArray("MZ 1234 is a part number, long enough for a header check\nmore text here")
                        << "MZ 1234 is a part number, long enough for a header check";
    QTest::newRow("ID3 and BZh") << QByteArray("ID3 tags and BZh2 notes\nline") << "ID3 tags and BZh2 notes";
    // Form feed and escape stay inside the row, the newline starts the next row, and the trailing
    // \x1A does not stop the read.
    QTest::newRow("form feed and escape")
        << QByteArray("Page one\f\x1B(s3B bold\nPage two\x1A") << "Page one\f\x1B(s3B bold";
}

void FileKindsTest::readTextLookalike_readsAsText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, firstRow);
    const ReadResult read = readDocumentBytes(bytes);
    QVERIFY2(read, qPrintable(read.detail));
    QVERIFY(!read.content.rows.isEmpty());
    // The first cell of the first row holds the first line.
    QCOMPARE(read.content.rows.first().cells.first(), firstRow);
}

QTEST_GUILESS_MAIN(FileKindsTest)
#include "FileKindsTest.moc"
