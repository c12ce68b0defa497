/*
 * Checks the RTF reader against fixture files and inline byte strings. Each readable input must
 * give a successful ReadResult whose range text, table numbers and pictures match the test's
 * expectations. Each malformed input must fail with a given ReadStatus and a detail message naming
 * the problem. Every _data slot adds rows through QTest columns, and its paired slot fetches one
 * row, calls readRtf once and compares. The last two slots read truncated and randomly mutated
 * bytes and demand only that the reader either succeeds or explains its failure.
 */
#include "word/ContentText.h"
#include "servers/word/content/ReadResult.h"
#include "servers/word/rtf/RtfReader.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace servers::word;
using namespace wordbinary_test;

// QtTest runs each slot ending in _data first and then runs the slot of the same name once for
// every row it added with newRow.
class RtfReaderTest final : public QObject
{
    Q_OBJECT

private slots:
    void readFixture_givesRangeText_data();
    void readFixture_givesRangeText();
    void readFidelityFixture_givesItsExpectedText_data();
    void readFidelityFixture_givesItsExpectedText();
    void readInline_givesRangeText_data();
    void readInline_givesRangeText();
    void readTable_numbersTablesAndFlattensNested();
    void readPicture_attachesPngToItsRow_data();
    void readPicture_attachesPngToItsRow();
    void readHostile_failsWithDetail_data();
    void readHostile_failsWithDetail();
    void readDeepButAllowedNesting_givesText();
    void readEveryPrefix_neverCrashes_data();
    void readEveryPrefix_neverCrashes();
    void readMutatedBytes_neverCrashes();
};

// The expected text ends each paragraph and each table row with \r and separates cells with \t, so
// the comparison passes only if the range text uses the same marks.
void RtfReaderTest::readFixture_givesRangeText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("common") << "rtf_common.rtf"
                            << QString::fromUtf8("Alpha beta, gamma\rПривет мир 你好 مرحبا\r"
                                                 "A1\tB1\tC1\rA2\tB2\tC2\rLast line\r");
    QTest::newRow("unicode and symbols") << "rtf_unicode.rtf"
                                         << QString::fromUtf8(
                                                "Привет 你好\rЯB €5 \uF0B7x\rSymbols—–•‘q’“dq”\u00A0nb-hy\r");
    QTest::newRow("code page 1251") << "rtf_cp1251.rtf" << QString::fromUtf8("Привет мир\rEuro €\r");
    QTest::newRow("tables") << "rtf_table.rtf"
                            << "Intro\rA1\tB1 more\rA2\tn1 n2 tail\rBetween\rX\rOutro\r";
    QTest::newRow("groups, skipped destinations, fields")
        << "rtf_nested.rtf"
        << "Deep text\rABCD\rSee Example link here\rTab\tstop\rnext row\rEscapes { } \\ done\rLast without par\r";
    // Picture data adds no characters to the text; the pictures in these files are checked
    // separately by readPicture_attachesPngToItsRow.
    QTest::newRow("picture") << "rtf_picture.rtf"
                             << "Before\rRed  box\rAfter\r";
    QTest::newRow("hex and binary pictures") << "rtf_picture_hex.rtf"
                                             << "Before\rRed  box\rBinary \rAfter\r";
    // A \bin length larger than the bytes left must not fail the read: everything after it is
    // consumed, so only the text before it remains.
    QTest::newRow("\\bin past the end is clamped") << "rtf_bin_huge.rtf"
                                                   << "Start\r";
}

void RtfReaderTest::readFixture_givesRangeText()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    const QByteArray bytes = fixture(file);
    // An empty array means the fixture did not load; without this check the read would fail as
    // Unsupported, since empty input is refused, and the cause would be hidden.
    QVERIFY(!bytes.isEmpty());
    const ReadResult result = readRtf(bytes);
    // ReadResult tests true on success; on failure its detail becomes the test message.
    QVERIFY2(result, qPrintable(result.detail));
    QCOMPARE(visible(rangeText(result.content)), visible(expected));
}

// Fonts of several code pages switched inside a paragraph, list labels and \* inside a group.
void RtfReaderTest::readFidelityFixture_givesItsExpectedText_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("font code pages") << "rtfcp.rtf";
    QTest::newRow("list labels and list tables") << "rtflist.rtf";
    QTest::newRow("\\* inside a group") << "rtfstar.rtf";
}

void RtfReaderTest::readFidelityFixture_givesItsExpectedText()
{
    QFETCH(QString, name);
    const QByteArray bytes = fixture(QStringLiteral("fidelity/") + name);
    // The expected text sits under fidelity/expected, named after the fixture with .txt appended,
    // so rtfcp.rtf pairs with rtfcp.rtf.txt.
    QFile expectedFile(QStringLiteral(PARAGRID_TEST_DATA "/fidelity/expected/%1.txt").arg(name));
    QVERIFY(!bytes.isEmpty() && expectedFile.open(QIODevice::ReadOnly));
    // The expected files use \n line ends; turning them into \r makes them match the paragraph
    // marks of the range text.
    const QString expected = QString::fromUtf8(expectedFile.readAll()).replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const ReadResult result = readRtf(bytes);
    QVERIFY2(result, qPrintable(result.detail));
    QCOMPARE(visible(rangeText(result.content)), visible(expected));
}

void RtfReaderTest::readInline_givesRangeText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::newRow("deleted revision left out")
        << QByteArray("{\\rtf1 kept {\\deleted gone \\'e9\\u233?} text\\deleted0  too\\par}") << "kept  text too\r";
    // Only the \listtext label is kept, so the \pntext copy of "1)" adds nothing. Bullet labels,
    // whether a Symbol-font byte or \bullet, give no text. A label is followed by one space, so
    // "{\listtext iv.}four" reads "iv. four".
    QTest::newRow("label once, bullets give nothing") << QByteArray(
        "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}{\\listtext 1)\\tab}{\\pntext 1)\\tab}one\\par"
        "{\\listtext\\f1 \\'b7\\tab}dot\\par{\\listtext \\bullet\\tab}round\\par"
        "{\\listtext iv.}four\\par}") << "1) one\rdot\rround\riv. four\r";
    // The \shptxt paragraphs come out after the paragraph holding the shape. The \sn/\sv shape
    // properties and the \shprslt fallback give no text. The double space is the spaces on both
    // sides of the shape group.
    QTest::newRow("text box after its paragraph, shape properties and fallback left out") << QByteArray(
        "{\\rtf1 before {\\shp{\\*\\shpinst{\\sp{\\sn wzName}{\\sv Box}}{\\shptxt inside\\par}}"
        "{\\shprslt fallback}} after\\par next\\par}") << "before  after\rinside\rnext\r";
    // \'e4 under the document code page 1251 reads д. After \f1, whose charset is 238, \'e8 is
    // decoded with that charset and gives č. \plain returns to font 0, whose charset 0 leaves code
    // page 1251 in force, so \'e4 reads д again.
    QTest::newRow("font change after escaped bytes; charset 0 keeps the document code page") << QByteArray(
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset238 Arial CE;}}"
        "\\'e4\\f1\\'e8\\plain\\'e4\\par}") << QString::fromUtf8("дčд\r");
}

void RtfReaderTest::readInline_givesRangeText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const ReadResult result = readRtf(rtf);
    QVERIFY2(result, qPrintable(result.detail));
    QCOMPARE(visible(rangeText(result.content)), visible(expected));
}

// Rows outside tables have table 0, and each table takes the next number from 1. Intro, the two
// rows of table 1, Between, the one row of table 2 and Outro therefore give 0, 1, 1, 0, 2, 0.
void RtfReaderTest::readTable_numbersTablesAndFlattensNested()
{
    const ReadResult result = readRtf(fixture(QStringLiteral("rtf_table.rtf")));
    QVERIFY(result);
    QList<int> tables;
    for (const auto &row : result.content.rows)
        tables << row.table;
    QCOMPARE(tables, (QList<int> { 0, 1, 1, 0, 2, 0 }));
    // Index 2 is the second row of table 1; the nested table inside its second cell is flattened
    // into words joined by spaces.
    QCOMPARE(result.content.rows[2].cells, (QStringList { "A2", "n1 n2 tail" }));
}

void RtfReaderTest::readPicture_attachesPngToItsRow_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("picturesPerRow");
    // One count per row in row order: for rtf_picture.rtf only the middle row, "Red  box", carries
    // a picture.
    QTest::newRow("LibreOffice") << "rtf_picture.rtf" << QList<int> { 0, 1, 0 };
    // The hex-encoded picture and the \bin picture each attach to their own row, "Red  box" and
    // "Binary ".
    QTest::newRow("hex, other format, \\bin") << "rtf_picture_hex.rtf" << QList<int> { 0, 1, 1, 0 };
}

void RtfReaderTest::readPicture_attachesPngToItsRow()
{
    QFETCH(QString, file);
    QFETCH(QList<int>, picturesPerRow);
    const ReadResult result = readRtf(fixture(file));
    QVERIFY(result);
    QList<int> counts;
    for (const auto &row : result.content.rows) {
        counts << row.pictures.size();
        for (const auto &picture : row.pictures) {
            // Every attached picture, however it was encoded in the file, must come out as
            // image/png of 4 by 3 pixels.
            QCOMPARE(picture.mimeType, QStringLiteral("image/png"));
            QCOMPARE(QSize(picture.width, picture.height), QSize(4, 3));
        }
    }
    QCOMPARE(counts, picturesPerRow);
}

void RtfReaderTest::readHostile_failsWithDetail_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ReadStatus>("status");
    QTest::addColumn<QString>("detail");
    // 100,000 opening braces go far past the 256-level limit named in the detail, so the read must
    // stop with LimitExceeded instead of giving text.
    QTest::newRow("100,000 nested groups") << "{\\rtf1 " + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "}"
                                           << ReadStatus::LimitExceeded << "nest deeper than 256 levels";
    QTest::newRow("negative \\bin") << fixture("rtf_bin_negative.rtf") << ReadStatus::Damaged
                                    << "\\bin with a negative length -5";
    // A control word of 33 letters is treated as damage, not as a long unknown word.
    QTest::newRow("33-letter control word")
        << "{\\rtf1 \\" + QByteArray(33, 'a') + " x}" << ReadStatus::Damaged << "control word of 33 letters";
    // 2147483648 is one more than the largest signed 32-bit value, so the parameter must be
    // refused rather than wrapped to a negative number.
    QTest::newRow("parameter beyond 32 bits")
        << QByteArray("{\\rtf1 \\fs2147483648 x}") << ReadStatus::Damaged << "does not fit in 32 bits";
    // \' must be followed by two hexadecimal digits, and "zz" is not.
    QTest::newRow("bad hex escape") << QByteArray("{\\rtf1 \\'zz}") << ReadStatus::Damaged << "two hexadecimal digits";
    // Input that does not open like an RTF document, empty input included, is Unsupported rather
    // than Damaged.
    QTest::newRow("not RTF") << QByteArray("plain text") << ReadStatus::Unsupported << "not an RTF document";
    QTest::newRow("empty") << QByteArray() << ReadStatus::Unsupported << "not an RTF document";
}

void RtfReaderTest::readHostile_failsWithDetail()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ReadStatus, status);
    QFETCH(QString, detail);
    const ReadResult result = readRtf(bytes);
    QCOMPARE(result.status, status);
    // Only a part of the detail is required, so the message may say more around it.
    QVERIFY2(result.detail.contains(detail), qPrintable(result.detail));
}

void RtfReaderTest::readDeepButAllowedNesting_givesText()
{
    // The document group and 255 more: the deepest nesting that is still read.
    const int inner = limits::kMaxNesting - 1;
    // After the groups, "-2147483648" following \par is plain text. \fs-2147483648 carries the
    // smallest signed 32-bit value, which must parse without overflow and add no text.
    const ReadResult result = readRtf(
        "{\\rtf1 " + QByteArray(inner, '{') + "deep" + QByteArray(inner, '}') + "\\par -2147483648\\fs-2147483648}");
    QVERIFY2(result, qPrintable(result.detail));
    QCOMPARE(rangeText(result.content), QStringLiteral("deep\r-2147483648\r"));
}

void RtfReaderTest::readEveryPrefix_neverCrashes_data()
{
    QTest::addColumn<QString>("file");
    for (const char *name : { "rtf_common.rtf", "rtf_picture_hex.rtf", "rtf_unicode.rtf", "rtf_table.rtf" })
        QTest::newRow(name) << name;
}

void RtfReaderTest::readEveryPrefix_neverCrashes()
{
    QFETCH(QString, file);
    const QByteArray bytes = fixture(file);
    QVERIFY(!bytes.isEmpty());
    // The step keeps the number of reads near 500: a 50,000-byte fixture gives a step of 100,
    // while any file under 1,000 bytes gives a step of 1 and is cut at every length.
    const qsizetype step = qMax<qsizetype>(1, bytes.size() / 500);
    // Length starts at 0, so the empty prefix is read too; the whole file is not read here.
    for (qsizetype length = 0; length < bytes.size(); length += step) {
        const ReadResult result = readRtf(bytes.first(length));
        // A prefix may well be damaged; the only demand is that any failure comes with a detail.
        QVERIFY(result || !result.detail.isEmpty());
    }
}

void RtfReaderTest::readMutatedBytes_neverCrashes()
{
    const QByteArray good = fixture(QStringLiteral("rtf_picture.rtf"));
    QVERIFY(!good.isEmpty());
    const char interesting[] = { '{', '}', '\\', '\'', '-', '9', 'u', ' ' };
    // A fixed seed makes the 400 rounds the same on every run, so a failing round can be repeated.
    QRandomGenerator random(4711);
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes = good;
        // Each round starts from the intact file and changes 1 to 4 random positions; bounded(4)
        // gives 0 to 3, hence the 1 +.
        for (int i = 0, changes = 1 + random.bounded(4); i < changes; ++i)
            bytes[random.bounded(bytes.size())] = interesting[random.bounded(int(sizeof interesting))];
        const ReadResult result = readRtf(bytes);
        QVERIFY(result || !result.detail.isEmpty());
    }
}

QTEST_GUILESS_MAIN(RtfReaderTest)
#include "RtfReaderTest.moc"
