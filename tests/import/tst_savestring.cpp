/*
 * Checks that SaveString::WriteTextFile writes exactly the UTF-8 bytes that QString::toUtf8 gives.
 * It covers a plain QString written in slices and an importing::AccumulatedText whose delimiter
 * has been replaced by the split marker. Each data row puts a slice or chunk boundary on an
 * awkward spot: inside a surrogate pair, on a delimiter, or on a multi-byte character. The
 * reference bytes always come from one whole string, so any difference can only come from the
 * split writing.
 */
#include "import/SaveString.h"
#include "import/Staging.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSaveString final : public QObject
{
    Q_OBJECT

private slots:
    void written_sameBytesAsTheWholeText_data();
    void written_sameBytesAsTheWholeText();
    void accumulated_sameBytesAsOneString_data();
    void accumulated_sameBytesAsOneString();
};

void TestSaveString::written_sameBytesAsTheWholeText_data()
{
    // The text is written a slice of 2^20 characters at a time.
    constexpr qsizetype slice = qsizetype(1) << 20;
    const QString pair = QStringLiteral("\U0001F600");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("short, not ASCII") << QStringLiteral("Привет¸мир\r\n");
    // The high surrogate is the last unit of the first slice (index slice - 1) and the low one
    // opens the second, so halves encoded separately would not match toUtf8.
    QTest::newRow("pair across a slice end") << QString(slice - 1, u'a') + pair + QStringLiteral("tail");
    // Here the pair fills the last two units of the first slice and ends exactly on the boundary.
    QTest::newRow("pair just before a slice end") << QString(slice - 2, u'a') + pair + QStringLiteral("tail");
    // No low surrogate follows, so the writer must encode the unpaired unit exactly as toUtf8
    // does.
    QTest::newRow("lone high surrogate at the end") << QString(slice - 1, u'a') + QChar(0xD83D);
    // Three full slices plus a partial fourth slice of 7 characters.
    QTest::newRow("three slices") << QString(3 * slice + 7, u'z');
}

void TestSaveString::written_sameBytesAsTheWholeText()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1.txt"));
    SaveString::WriteTextFile(text, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // Sizes are compared first so a mismatch reports two lengths; the bytes then go through
    // QVERIFY, which prints no buffer contents.
    QCOMPARE(written.size(), text.toUtf8().size());
    QVERIFY(written == text.toUtf8());
}

// The texts of many documents, held in chunks, split and written as one string would be.
void TestSaveString::accumulated_sameBytesAsOneString_data()
{
    constexpr qsizetype chunk = qsizetype(1) << 20;
    QTest::addColumn<QStringList>("documents");
    QTest::addColumn<QString>("delimiter");
    // Replacement in aaa runs left to right without overlap, leaving a marker followed by a.
    QTest::newRow("occurrences do not overlap") << QStringList { "a", "aa" } << "aa";
    // Joined, the documents read xaby, so the match spans the join and gives x, marker, y.
    QTest::newRow("delimiter across two documents") << QStringList { "xa", "by" } << "ab";
    // The first document is exactly chunk units long and ends in a, so ab straddles both the
    // document and the chunk boundary; the result is the x's followed by two markers.
    QTest::newRow("delimiter across two chunks")
        << QStringList { QString(chunk - 1, u'x') + u'a', QStringLiteral("bab") } << "ab";
    QTest::newRow("delimiter ends a chunk")
        << QStringList { QString(chunk - 2, u'x') + "ab", QStringLiteral("b") } << "ab";
    // The first document is chunk - 2 UTF-16 units but exactly chunk bytes in UTF-8, since the
    // euro sign takes three bytes; its match with the following ; crosses that point.
    QTest::newRow("not ASCII across chunks")
        << QStringList { QString(chunk - 3, u'x') + QStringLiteral("€"), QStringLiteral(";€;") } << "€;";
    // The surrogate pair only exists after joining, so neither half may be handled on its own.
    QTest::newRow("pair split between documents")
        << QStringList { QStringLiteral("a ") + QChar(0xD83D), QString(QChar(0xDE00)) + " b" } << " ";
    // Five documents of 2^19 spaces plus w and a space, 2,621,450 units in all, give many
    // delimiters and several chunk boundaries.
    QTest::newRow("many chunks split at spaces") << QStringList(5, QString(chunk / 2, u' ') + "w ") << " ";
    QTest::newRow("empty delimiter") << QStringList { "a b", "" } << "";
}

void TestSaveString::accumulated_sameBytesAsOneString()
{
    QFETCH(QStringList, documents);
    QFETCH(QString, delimiter);
    importing::AccumulatedText text;
    for (const QString &document : documents)
        text.append(document);
    int services = 0;
    // services counts calls of the callback given to replace; it is checked below against the
    // output size.
    text.replace(delimiter, importing::kSplitMarker, [&services] { ++services; });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1.txt"));
    SaveString::WriteTextFile(text, path, {});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The reference is ReplaceDelimiter applied to all documents joined into one QString.
    const QByteArray expected = importing::ReplaceDelimiter(documents.join(QString()), delimiter).toUtf8();
    const QByteArray written = file.readAll();
    QCOMPARE(written.size(), expected.size());
    QVERIFY(written == expected);
    // Only for a non-empty delimiter: the callback must have run at least once exactly when the
    // expected output exceeds 2^20 bytes.
    if (!delimiter.isEmpty())
        QCOMPARE(services > 0, expected.size() > (qsizetype(1) << 20));
}

QTEST_GUILESS_MAIN(TestSaveString)
#include "tst_savestring.moc"
