/*
 * Checks the CSV writer in two ways: appendCsvField on single fields, and saveCsv on whole
 * worksheets. The worksheet cases cover an empty sheet, a sheet with a picture, and targets that
 * cannot be written. The field cases fix when a value is wrapped in double quotes, and both
 * overloads, one appending to a QString and one appending UTF-8 bytes, must give the same bytes.
 * The sheet cases read the saved file back and compare it byte for byte. The failure cases also
 * check that nothing else in the folder was created or changed.
 */
#include "servers/sheet/CsvWriter.h"
#include "servers/sheet/Worksheet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace servers::sheet;

namespace {
// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one; callers that care check existence separately.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestCsvWriter final : public QObject
{
    Q_OBJECT

private slots:
    void field_quotedOnlyWhenNeeded_data();
    void field_quotedOnlyWhenNeeded();
    void sheet_rowsPaddedAndEndedByCrLf();
    void emptySheet_givesEmptyFile();
    void pictures_namedInWarnings();
    void badTarget_keepsEarlierFile_data();
    void badTarget_keepsEarlierFile();
};

void TestCsvWriter::field_quotedOnlyWhenNeeded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("field");

    QTest::newRow("plain") << "abc" << QByteArray("abc");
    QTest::newRow("empty") << "" << QByteArray("");
    QTest::newRow("number stays as written") << "007" << QByteArray("007");
    QTest::newRow("inner space") << "a b" << QByteArray("a b");
    // Quoting is triggered by a comma, a double quote, CR, LF, or a space at either end; inner
    // spaces, tabs and semicolons leave the field bare, and embedded quotes are doubled.
    QTest::newRow("comma") << "a,b" << QByteArray("\"a,b\"");
    QTest::newRow("quote doubled") << "say \"hi\"" << QByteArray("\"say \"\"hi\"\"\"");
    QTest::newRow("only a quote") << "\"" << QByteArray("\"\"\"\"");
    QTest::newRow("line feed") << "a\nb" << QByteArray("\"a\nb\"");
    QTest::newRow("carriage return") << "a\rb" << QByteArray("\"a\rb\"");
    QTest::newRow("leading space") << " a" << QByteArray("\" a\"");
    QTest::newRow("trailing space") << "a " << QByteArray("\"a \"");
    QTest::newRow("tab left alone") << "a\tb" << QByteArray("a\tb");
    QTest::newRow("semicolon left alone") << "a;b" << QByteArray("a;b");
    QTest::newRow("utf-8") << QString::fromUtf8("Grüße 東京 ¸") << QByteArray("Grüße 東京 ¸");
    // Long fields are looked at eight bytes at a time, then byte by byte at the end.
    QTest::newRow("long plain") << QString::fromUtf8("abcdefgh Grüße 東京 ijklmnopq")
                                << QByteArray("abcdefgh Grüße 東京 ijklmnopq");
    QTest::newRow("comma in the second eight") << "abcdefghij,k" << QByteArray("\"abcdefghij,k\"");
    // Eighteen bytes: two full eight-byte stretches, then the line feed in the byte-by-byte tail
    // at index 17.
    QTest::newRow("line feed at the very end") << "abcdefgh12345678x\n" << QByteArray("\"abcdefgh12345678x\n\"");
}

void TestCsvWriter::field_quotedOnlyWhenNeeded()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, field);
    QString out;
    appendCsvField(out, text);
    QCOMPARE(out.toUtf8(), field);
    QByteArray utf8;
    appendCsvField(utf8, text.toUtf8());
    QCOMPARE(utf8, field);
}

void TestCsvWriter::sheet_rowsPaddedAndEndedByCrLf()
{
    Worksheet sheet(QStringLiteral("Sheet1"));
    sheet.setRow(0, { QStringLiteral("a"), QStringLiteral("b,c"), QStringLiteral("d") });
    sheet.setRow(1, { QStringLiteral("line\r\nbreak") });
    // Row 2 stays empty.
    sheet.setCell(3, 1, QStringLiteral("x"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.csv"));
    const SaveResult result = saveCsv(sheet, path);
    QVERIFY2(result, qPrintable(result.detail));
    QVERIFY(result.warnings.isEmpty());
    // Every row is padded to the widest row's three columns, so the empty row 2 becomes two
    // commas; the CRLF inside row 1's cell stays raw inside quotes, and each record ends with its
    // own CRLF.
    QCOMPARE(readAll(path),
        QByteArray("a,\"b,c\",d\r\n"
                   "\"line\r\nbreak\",,\r\n"
                   ",,\r\n"
                   ",x,\r\n"));
}

void TestCsvWriter::emptySheet_givesEmptyFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.csv"));
    QVERIFY(saveCsv(Worksheet(QStringLiteral("Sheet1")), path));
    QVERIFY(QFile::exists(path));
    QCOMPARE(readAll(path), QByteArray());
}

void TestCsvWriter::pictures_namedInWarnings()
{
    Worksheet sheet(QStringLiteral("Fotos"));
    sheet.setCell(0, 0, QStringLiteral("x"));
    sheet.addPicture({ 1, 1, { QByteArray("png"), QStringLiteral("image/png"), 1, 1 } });
    QTemporaryDir dir;
    const SaveResult result = saveCsv(sheet, dir.filePath(QStringLiteral("p.csv")));
    QVERIFY(result);
    // CSV has no place for the picture, so saving still succeeds but yields exactly one warning,
    // which names the sheet in quotes.
    QCOMPARE(result.warnings.size(), 1);
    QVERIFY(result.warnings.constFirst().contains(QLatin1String("\"Fotos\"")));
}

void TestCsvWriter::badTarget_keepsEarlierFile_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("folder missing") << "missing/out.csv";
    QTest::newRow("under a regular file") << "plain.txt/out.csv";
    QTest::newRow("a folder") << "folder";
}

void TestCsvWriter::badTarget_keepsEarlierFile()
{
    QFETCH(QString, relativePath);
    QTemporaryDir dir;
    {
        // The inner scope closes the file so that "earlier" is on disk before the save is tried.
        QFile plain(dir.filePath(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("earlier");
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    Worksheet sheet(QStringLiteral("Sheet1"));
    sheet.setCell(0, 0, QStringLiteral("x"));

    // Each target fails in a different way: the parent folder is absent, the parent is a regular
    // file, or the target itself is a folder.
    const SaveResult result = saveCsv(sheet, dir.filePath(relativePath));
    QCOMPARE(result.status, SaveStatus::WriteFailed);
    QVERIFY2(result.detail.contains(dir.filePath(relativePath)), qPrintable(result.detail));
    QCOMPARE(readAll(dir.filePath(QStringLiteral("plain.txt"))), QByteArray("earlier"));
    // Hidden entries are listed too, so a stray temporary or partial file left by the failed save
    // would also fail this comparison.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList { QStringLiteral("folder"), QStringLiteral("plain.txt") }));
}

QTEST_GUILESS_MAIN(TestCsvWriter)
#include "tst_csv_writer.moc"
