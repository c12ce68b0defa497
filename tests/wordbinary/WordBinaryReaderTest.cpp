/*
 * Checks that readWordBinary extracts the text of a .doc fixture with mixed scripts and a table.
 * In the expected text, paragraphs end in carriage returns and cells are separated by tabs. Both
 * sides pass through visible() before they are compared.
 */
#include "ContentText.h"
#include "servers/word/WordBinaryReader.h"

#include <QTest>

using namespace servers::word;
using namespace wordbinary_test;

Q_DECLARE_METATYPE(servers::word::ReadStatus)

class WordBinaryReaderTest final : public QObject
{
    Q_OBJECT

private slots:
    void readFixture_givesRangeText_data();
    void readFixture_givesRangeText();
};

void WordBinaryReaderTest::readFixture_givesRangeText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("common") << "doc_common.doc"
                            << QString::fromUtf8(
                                   "Alpha beta, gamma\rПривет мир 你好 مرحبا\rA1\tB1\tC1\rA2\tB2\tC2\rLast line\r");
}

void WordBinaryReaderTest::readFixture_givesRangeText()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    const ReadResult result = readWordBinary(fixture(file));
    // On failure, the reader's detail text is shown as the message.
    QVERIFY2(result, qPrintable(result.detail));
    QCOMPARE(visible(rangeText(result.content)), visible(expected));
}

QTEST_GUILESS_MAIN(WordBinaryReaderTest)
#include "WordBinaryReaderTest.moc"
