/*
 * Checks the binary encodings of cell grids and of content rows with pictures. Encoding and then
 * decoding must give back equal values, and damaged input must decode to an empty optional rather
 * than a partial value. All bytes are built with the encoders, so the tests assume no layout
 * beyond a four-byte leading tag.
 */
#include "platform/Content.h"

#include <QtTest/QTest>

using namespace platform;

class ContentFormatsTest final : public QObject
{
    Q_OBJECT

private slots:
    void cells_roundTripExactly()
    {
        // Cells hold tabs, CRLF, an empty string, non-ASCII text and a character outside the BMP,
        // and the last row is empty; all must survive unchanged.
        const CellGrid cells { { QStringLiteral("a\tb"), QStringLiteral("line\r\nbreak"), QString() },
            { QStringLiteral("\u00B8 marker"), QStringLiteral("Привет 你好 😀") }, {} };
        const auto decoded = decodeCells(encodeCells(cells));
        QVERIFY(decoded.has_value());
        QCOMPARE(*decoded, cells);
    }

    void content_roundTripsWithPictures()
    {
        Content content;
        content.rows.append(ContentRow { { QStringLiteral("Paragraph") }, 0, {} });
        content.rows.append(ContentRow { { QStringLiteral("A1"), QStringLiteral("B1") }, 1, {} });
        content.rows.append(ContentRow {
            { QString() }, 0, { Picture { QByteArray("\x89PNG fake", 9), QStringLiteral("image/png"), 40, 30 } } });
        const auto decoded = decodeContent(encodeContent(content));
        QVERIFY(decoded.has_value());
        QCOMPARE(*decoded, content);
    }

    void damagedBytes_areRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = encodeCells({ { QStringLiteral("x"), QStringLiteral("y") } });
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("wrong magic") << QByteArray("XXXX") + good.mid(4);
        // Dropping the last three bytes leaves a stream that ends early.
        QTest::newRow("truncated") << good.left(good.size() - 3);
        // Extra bytes after a complete value are refused too, so the decoder must use up the input
        // exactly.
        QTest::newRow("trailing garbage") << good + QByteArray("zz");
        // A row count of four thousand million on a tiny buffer must not reserve anything.
        QTest::newRow("lying count") << good.left(4) + QByteArray("\xff\xff\xff\xff", 4);
    }
    void damagedBytes_areRefused()
    {
        QFETCH(QByteArray, bytes);
        // The same damaged bytes are refused by both decoders.
        QVERIFY(!decodeCells(bytes).has_value());
        QVERIFY(!decodeContent(bytes).has_value());
    }

    void everyPrefixOfContent_decodesOrFailsCleanly()
    {
        Content content;
        content.rows.append(ContentRow { { QStringLiteral("one"), QStringLiteral("two") }, 2,
            { Picture { QByteArray(50, 'p'), QStringLiteral("image/jpeg"), 1, 2 } } });
        const QByteArray bytes = encodeContent(content);
        // Every strict prefix, from empty up to one byte short, must be refused.
        for (int length = 0; length < bytes.size(); ++length)
            QVERIFY(!decodeContent(bytes.left(length)).has_value());
    }
};

QTEST_GUILESS_MAIN(ContentFormatsTest)
#include "tst_content_formats.moc"
