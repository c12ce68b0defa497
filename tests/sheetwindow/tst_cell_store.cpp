#include "servers/sheet/CellStore.h"
#include "servers/sheet/DelimitedText.h"
#include "servers/sheet/Worksheet.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace servers::sheet;

class TestCellStore final : public QObject
{
    Q_OBJECT

private slots:
    void text_roundTrips_data();
    void text_roundTrips();
    void manyEdits_matchPlainRows();
    void copyAndPaste_shareTextButNotLaterEdits();
    void largeFile_readsLinesAcrossSlices();
};

void TestCellStore::text_roundTrips_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");

    const QString longText = QString(70000, QChar(u'é')) + QStringLiteral("end");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("very long") << longText << longText;
    QTest::newRow("NUL inside") << QStringLiteral("a") + QChar(0) + QStringLiteral("b")
                                << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    QTest::newRow("astral") << QStringLiteral("x\U0001F600y\U00020BB7") << QStringLiteral("x\U0001F600y\U00020BB7");
    QTest::newRow("U+FFFD stays one") << QStringLiteral("\uFFFD") << QStringLiteral("\uFFFD");
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00);
    QTest::newRow("lone surrogates") << lone << QStringLiteral("a\uFFFDb\uFFFD");
}

void TestCellStore::text_roundTrips()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);

    CellStore cells;
    cells.setRow(0, { QStringLiteral("before"), text, QStringLiteral("after") });
    cells.setCell(1, 2, text);
    QCOMPARE(cells.row(0), (QStringList { QStringLiteral("before"), stored, QStringLiteral("after") }));
    QCOMPARE(cells.cell(1, 2), stored);
    QCOMPARE(cells.cellsInRow(1), text.isEmpty() ? 0 : 3);

    CellStore pasted;
    pasted.setRow(0, { QStringLiteral("kept") });
    pasted.paste(0, 1, cells.copy(0, 0, 1, 2));
    pasted.paste(2, 0, cells.copy(0, 0, 1, 2));
    QCOMPARE(pasted.row(0),
        (QStringList { QStringLiteral("kept"), QStringLiteral("before"), stored, QStringLiteral("after") }));
    QCOMPARE(pasted.row(2), (QStringList { QStringLiteral("before"), stored, QStringLiteral("after") }));
    QCOMPARE(pasted.cell(3, 2), stored);
}

// Random edits that grow and shrink cells, enough to make the store copy its live text into
// fresh blocks several times, give the same rows as plain string lists written the same way.
void TestCellStore::manyEdits_matchPlainRows()
{
    QRandomGenerator random(16);
    CellStore cells;
    QList<QStringList> plain;
    for (int step = 0; step < 6000; ++step) {
        const int row = random.bounded(40);
        const int column = random.bounded(12);
        const QString text = random.bounded(5) == 0 ? QString() : QString(random.bounded(600), QChar(u'a' + step % 26));
        cells.setCell(row, column, text);
        if (row >= plain.size()) {
            if (text.isEmpty())
                continue;
            plain.resize(row + 1);
        }
        QStringList &line = plain[row];
        if (column >= line.size()) {
            if (text.isEmpty())
                continue;
            line.resize(column + 1);
        }
        line[column] = text;
    }
    QCOMPARE(cells.rowCount(), plain.size());
    for (int r = 0; r < plain.size(); ++r)
        QCOMPARE(cells.row(r), plain.at(r));
    // Live text plus lengths; the rewritten rows' old bytes were given back.
    qint64 text = 0;
    for (const QStringList &line : plain) {
        for (const QString &cell : line)
            text += cell.size();
    }
    QCOMPARE(cells.textBytes(), text);
}

void TestCellStore::copyAndPaste_shareTextButNotLaterEdits()
{
    Worksheet source(QStringLiteral("source"));
    source.setRow(0, { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    source.setRow(2, { QStringLiteral("x") });
    const CellStore copied = source.cellStore().copy(0, 1, 5, 5);
    QCOMPARE(copied.rowCount(), 3); // clipped to the used rows
    QCOMPARE(copied.row(0), (QStringList { QStringLiteral("b"), QStringLiteral("c") }));
    QCOMPARE(copied.row(2), QStringList());

    // Beyond the used area the copy is the top-left cell alone, so that a paste still takes a row.
    QCOMPARE(source.cellStore().copy(7, 3, 9, 9).rowCount(), 1);
    QCOMPARE(source.cellStore().copy(7, 3, 9, 9).row(0), QStringList { QString() });

    Worksheet target(QStringLiteral("target"));
    target.cellStore().paste(0, 0, source.cellStore().copy(0, 0, 2, 2));
    source.setCell(0, 0, QStringLiteral("changed"));
    source.setRow(2, { QStringLiteral("gone") });
    for (int i = 0; i < 3000; ++i)
        source.setCell(1, 0, QString(1000, QChar(u'0' + i % 10))); // compacts the source
    QCOMPARE(target.row(0), (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
    QCOMPARE(target.row(2), QStringList { QStringLiteral("x") });

    // The target's own edits go to its own blocks, never into the text it shares.
    target.setCell(0, 1, QStringLiteral("B"));
    const Worksheet snapshot = target;
    target.setCell(2, 0, QStringLiteral("X"));
    QCOMPARE(snapshot.row(0), (QStringList { QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c") }));
    QCOMPARE(snapshot.cell(2, 0), QStringLiteral("x"));
}

// The reader takes the file a megabyte at a time: a line, a CRLF pair or a UTF-8 sequence cut by
// a slice boundary must come out as if the file had been read whole.
void TestCellStore::largeFile_readsLinesAcrossSlices()
{
    const QByteArray marker = QString(QChar(0xB8)).toUtf8();
    QByteArray bytes = "\xEF\xBB\xBF";
    QList<QStringList> expected;
    int line = 0;
    while (bytes.size() < 3 * 1024 * 1024 + 5000) {
        const QByteArray word = QByteArray::number(line) + "\xC3\xA9";
        bytes += word + marker + marker + "\xE2\x82\xAC" + (line % 7 == 0 ? "\xFF" : "") + "\r\n";
        expected.append({ QString::fromUtf8(word), QString(),
            line % 7 == 0 ? QStringLiteral("\u20AC\uFFFD") : QStringLiteral("\u20AC") });
        ++line;
    }
    bytes += "last";
    expected.append({ QStringLiteral("last") });

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("staged.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    Worksheet sheet(QStringLiteral("1"));
    int slices = 0;
    const TextReadResult read = readDelimitedText(file.fileName(), QChar(0xB8), sheet, [&slices] { ++slices; });
    QVERIFY(read);
    QVERIFY(read.replacedInvalidBytes);
    QVERIFY(slices >= 3);
    QCOMPARE(sheet.rowCount(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        QCOMPARE(sheet.row(r), expected.at(r));
}

QTEST_GUILESS_MAIN(TestCellStore)
#include "tst_cell_store.moc"
