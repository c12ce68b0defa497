/*
 * Checks DeferredMimeData, a QMimeData whose formats are registered with producer functions and
 * filled only when read. Format names are listed in the order they were added, without calling any
 * producer. Reading a value calls its producer, and the bytes must equal those an ordinary
 * QMimeData holds for the same text or HTML. cellsOf and contentOf recover the grid or content
 * only from a DeferredMimeData given one through setCells or setContent.
 */
#include "platform/DeferredMimeData.h"

#include <QTest>

using platform::CellGrid;
using platform::DeferredMimeData;

class TestDeferredMimeData final : public QObject
{
    Q_OBJECT

private slots:
    void formats_madeOnlyWhenAskedFor();
    void byName_sameValuesAsAnOrdinaryCopy_data();
    void byName_sameValuesAsAnOrdinaryCopy();
    void payload_onlyFromDataMadeHere();
};

void TestDeferredMimeData::formats_madeOnlyWhenAskedFor()
{
    DeferredMimeData data;
    int made = 0;
    data.addFormat(QStringLiteral("text/plain"), [&made] {
        ++made;
        return QVariant(QStringLiteral("a\tb"));
    });
    data.addFormat(QStringLiteral("application/x-other"), [] { return QVariant(QByteArray("xyz")); });
    QCOMPARE(data.formats(), (QStringList { QStringLiteral("text/plain"), QStringLiteral("application/x-other") }));
    QVERIFY(data.hasText());
    QVERIFY(!data.hasHtml());
    // Listing the formats and asking hasText have not called the producer yet.
    QCOMPARE(made, 0);
    QCOMPARE(data.text(), QStringLiteral("a\tb"));
    // Reading the text calls the producer once.
    QCOMPARE(made, 1);
    QCOMPARE(data.data(QStringLiteral("application/x-other")), QByteArray("xyz"));
    // A format that was never added gives empty bytes.
    QVERIFY(data.data(QStringLiteral("image/png")).isEmpty());
}

void TestDeferredMimeData::byName_sameValuesAsAnOrdinaryCopy_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain text") << "text/plain" << QStringLiteral("Привет\tworld\r\n");
    QTest::newRow("html") << "text/html" << QStringLiteral("<table><tr><td>&amp;</td></tr></table>");
}

void TestDeferredMimeData::byName_sameValuesAsAnOrdinaryCopy()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    // Other programs read the bytes of a format: they must be what an ordinary QMimeData gives.
    QMimeData ordinary;
    // The ordinary copy stores UTF-8 bytes, so the deferred QString value must come out as exactly
    // those bytes.
    ordinary.setData(type, value.toUtf8());
    DeferredMimeData deferred;
    deferred.addFormat(type, [value] { return QVariant(value); });
    QCOMPARE(deferred.data(type), ordinary.data(type));
    if (type == QLatin1String("text/plain"))
        QCOMPARE(deferred.text(), ordinary.text());
    else
        QCOMPARE(deferred.html(), ordinary.html());
}

void TestDeferredMimeData::payload_onlyFromDataMadeHere()
{
    const CellGrid grid { { QStringLiteral("a"), QStringLiteral("b") }, { QStringLiteral("c") } };
    DeferredMimeData cells;
    cells.setCells(grid);
    QVERIFY(platform::cellsOf(&cells));
    QCOMPARE(*platform::cellsOf(&cells), grid);
    // A grid payload is not also readable as content.
    QVERIFY(!platform::contentOf(&cells));

    platform::Content content;
    content.rows.append(platform::ContentRow { { QStringLiteral("x") }, 0, {} });
    DeferredMimeData document;
    document.setContent(content);
    QVERIFY(platform::contentOf(&document));
    QCOMPARE(*platform::contentOf(&document), content);
    QVERIFY(!platform::cellsOf(&document));

    QMimeData foreign;
    foreign.setText(QStringLiteral("a\tb"));
    // A foreign QMimeData and a null pointer both give no payload.
    QVERIFY(!platform::cellsOf(&foreign));
    QVERIFY(!platform::contentOf(&foreign));
    QVERIFY(!platform::cellsOf(nullptr));
}

QTEST_GUILESS_MAIN(TestDeferredMimeData)
#include "tst_deferred_mime_data.moc"
