/*
 * Saves small workbooks with saveXlsx, saveCsv or XlsxStreamWriter into temporary folders. It then
 * reads each result back through XlsxPackage to check what a reader would find: cell types and
 * escaped text, sheet names and order, stored picture media and anchors, and the warnings in
 * SaveResult. Several tests run once in memory and once streamed. The streamed run is forced
 * either by leaving pictures out or by adding a large filler sheet. The failure cases check that a
 * limit, a bad target, a bad sheet name or a cancelled save reports its status and detail. They
 * also check that the folder is left as it was, an earlier file included.
 */
#include "XlsxPackage.h"

#include "servers/sheet/CsvWriter.h"
#include "servers/sheet/Workbook.h"
#include "servers/sheet/XlsxStreamWriter.h"
#include "servers/sheet/XlsxWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace servers::sheet;

namespace {
// More cells than the writer keeps in memory, so it streams rows to disk.
constexpr int kStreamingFiller = 120'000;

// Encodes a solid image, 40 x 30 by default, in the given Qt image format. The picture tests
// compare stored media with these bytes, and the conversion test expects the default size to come
// back out of the stored PNG.
QByteArray pictureBytes(const char *format, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Appends a sheet named Filler with one "x" in each of kStreamingFiller rows. It always goes at
// the end, so the indexes of the sheets a test inserted itself do not move.
void addFiller(Workbook &workbook)
{
    Worksheet &filler = workbook.insertSheet(workbook.sheetCount(), QStringLiteral("Filler"));
    for (int r = 0; r < kStreamingFiller; ++r)
        filler.setRow(r, { QStringLiteral("x") });
}

// Returns an empty array when the file cannot be opened, so a save that removed the earlier file
// fails the comparison with its old contents.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Seeds a target with known bytes before a save that must either leave it untouched or replace it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One expected outcome. When number is true, the cell must come back with type n and the same
// numeric value, and stored is left null.
struct CellCase
{
    const char *text;
    bool number;
    const char *stored; // the XML text of a string cell
};

// What must come back from the file, cell by cell down column A.
const CellCase kCellCases[] = {
    { "007", false, "007" },
    { "12.5", true, nullptr },
    { "-17", true, nullptr },
    { "0", true, nullptr },
    { "123456789012345", true, nullptr },
    { "1234567890123456", false, "1234567890123456" },
    { "1e5", false, "1e5" },
    { "12.50", false, "12.50" },
    { "2024-01-31", false, "2024-01-31" },
    { "31/01/2024", false, "31/01/2024" },
    { "12:30", false, "12:30" },
    { "=SUM(A1:A2)", false, "=SUM(A1:A2)" },
    { "  padded  ", false, "  padded  " },
    { "Grüße, 東京", false, "Grüße, 東京" },
    // A literal escape sequence must not turn into the character it names.
    { "_x0041_", false, "_x005F_x0041_" },
    // Characters markup cannot hold, and a carriage return a reader would turn into a line feed.
    { "a\x01"
      "b\rc",
        false, "a_x0001_b_x000D_c" },
    { "<&> 😀", false, "<&> 😀" },
    { "x\xEF\xBF\xBEy\xEF\xBF\xBF", false, "x_xFFFE_y_xFFFF_" },
};
} // namespace

// Each private slot is a test; a slot ending in _data fills the rows that the slot of the same
// name reads with QFETCH.
class TestXlsxWriter final : public QObject
{
    Q_OBJECT

private slots:
    void cells_keepTextOrBecomeNumbers_data();
    void cells_keepTextOrBecomeNumbers();
    void sheets_keepNamesAndOrder();
    void picture_storedAtItsAnchor_data();
    void picture_storedAtItsAnchor();
    void pictureInOtherFormat_convertedToPng();
    void undecodablePicture_savedWithWarning();
    void overLimit_writesNothing_data();
    void overLimit_writesNothing();
    void badTarget_failsWithoutLeftovers_data();
    void badTarget_failsWithoutLeftovers();
    void invalidSheetName_failsWithoutFile();
    void existingFile_replacedKeepingPermissions();
    void cancelledSave_keepsEarlierFile_data();
    void cancelledSave_keepsEarlierFile();
    void streamedCellPastLimit_failsAtOnce();
    void streamedRowPastLimit_failsAtOnce();
};

void TestXlsxWriter::cells_keepTextOrBecomeNumbers_data()
{
    // Text sheets are streamed with inline text; a picture sends the workbook through the general
    // writer, which keeps a shared string table.
    QTest::addColumn<bool>("streaming");
    QTest::newRow("general writer") << false;
    QTest::newRow("streaming") << true;
}

// Each case in kCellCases checks one classification. For example, the 15-digit value becomes a
// number while the 16-digit one stays text. "12.50", "1e5", dates, times and "=SUM(A1:A2)" also
// stay text, exactly as typed.
void TestXlsxWriter::cells_keepTextOrBecomeNumbers()
{
    QFETCH(bool, streaming);
    Workbook workbook(QStringLiteral("Book1"));
    Worksheet &sheet = workbook.insertSheet(0, QStringLiteral("Data"));
    // Cases go down column A from row 0 in the order of kCellCases; the read-back loop below
    // depends on that same order.
    int row = 0;
    for (const CellCase &c : kCellCases)
        sheet.setCell(row++, 0, QString::fromUtf8(c.text));
    // The picture goes on a second sheet, so sheet 1 still holds only the cases while the workbook
    // takes the general path.
    if (!streaming)
        workbook.insertSheet(1, QStringLiteral("Pictures"))
            .addPicture({ 0, 0, { pictureBytes("PNG"), QStringLiteral("image/png"), 4, 4 } });

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cells.xlsx"));
    const SaveResult result = saveXlsx(workbook, path);
    QVERIFY2(result, qPrintable(result.detail));
    QVERIFY(result.warnings.isEmpty());

    const XlsxPackage package(path);
    QVERIFY(package.isOpen());
    // Sheets are read back by 1-based number, so 1 is the "Data" sheet inserted at index 0.
    const auto cells = package.cells(1);
    // Cell references are 1-based: the case written at row 0 is A1.
    row = 1;
    for (const CellCase &c : kCellCases) {
        const QString ref = QStringLiteral("A%1").arg(row++);
        QVERIFY2(cells.contains(ref), c.text);
        const XlsxPackage::Cell cell = cells.value(ref);
        // Numbers are compared as doubles, so the check does not depend on how many digits the
        // writer prints for "12.5" or "0".
        if (c.number) {
            QVERIFY2(cell.type == QLatin1String("n"), c.text);
            QCOMPARE(cell.value.toDouble(), QString::fromUtf8(c.text).toDouble());
        } else {
            // A streamed sheet keeps strings inline and the general writer uses shared strings,
            // yet cell.value must hold the same text either way.
            QVERIFY2(cell.type == QLatin1String(streaming ? "inlineStr" : "s"), c.text);
            // stored is the cell's XML text, not the typed text. For example, "_x0041_" must come
            // back as "_x005F_x0041_", and the carriage return in "a\x01b\rc" as "_x000D_".
            QCOMPARE(cell.value, QString::fromUtf8(c.stored));
        }
    }
    // Nothing may be read as a formula or given a date style.
    const QByteArray xml = package.entry(QStringLiteral("xl/worksheets/sheet1.xml"));
    // Checked on the raw XML of sheet1.xml, which is the "Data" sheet in both runs.
    QVERIFY(!xml.contains("<f>"));
    QVERIFY(!xml.contains(" s=\""));
}

// "Sheet1" is the fourth sheet, so a name that merely matched its position would not hide a
// mix-up. Each A1 repeats its sheet's name, which ties every read-back cell to the right sheet.
void TestXlsxWriter::sheets_keepNamesAndOrder()
{
    Workbook workbook(QStringLiteral("Book1"));
    const QStringList names = { QStringLiteral("Zeta"), QStringLiteral("Alpha"), QStringLiteral("Bericht März 名前"),
        QStringLiteral("Sheet1") };
    for (const QString &name : names)
        workbook.insertSheet(workbook.sheetCount(), name).setCell(0, 0, name);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheets.xlsx"));
    QVERIFY(saveXlsx(workbook, path));
    const XlsxPackage package(path);
    QCOMPARE(package.sheetNames(), names);
    // cells() counts sheets from 1 while names counts from 0.
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(package.cells(i + 1).value(QStringLiteral("A1")).value, names.at(i));
}

void TestXlsxWriter::picture_storedAtItsAnchor_data()
{
    QTest::addColumn<bool>("streaming");
    QTest::newRow("in memory") << false;
    QTest::newRow("streaming") << true;
}

// The anchor lists row 3 and then column 2, followed by the media, its type and its shown width
// and height in pixels.
void TestXlsxWriter::picture_storedAtItsAnchor()
{
    QFETCH(bool, streaming);
    Workbook workbook(QStringLiteral("Book1"));
    Worksheet &sheet = workbook.insertSheet(0, QStringLiteral("Pictures"));
    sheet.setCell(0, 0, QStringLiteral("above the picture"));
    const QByteArray png = pictureBytes("PNG");
    sheet.addPicture({ 3, 2, { png, QStringLiteral("image/png"), 80, 60 } });
    // The filler sheet adds enough rows to make the save stream, while the picture stays on sheet
    // 1.
    if (streaming)
        addFiller(workbook);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.xlsx"));
    const SaveResult result = saveXlsx(workbook, path);
    QVERIFY2(result, qPrintable(result.detail));
    QVERIFY(result.warnings.isEmpty());

    const XlsxPackage package(path);
    // The PNG must be stored byte for byte, not re-encoded.
    QCOMPARE(package.entry(QStringLiteral("xl/media/image1.png")), png);
    const QByteArray drawing = package.entry(QStringLiteral("xl/drawings/drawing1.xml"));
    // The from element starts with the column, so col 2 and row 3 come from the anchor's second
    // and first fields, both zero-based.
    QVERIFY(drawing.contains("<xdr:from><xdr:col>2</xdr:col>"));
    QVERIFY(drawing.contains("<xdr:row>3</xdr:row>"));
    QVERIFY(package.entry(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels")).contains("drawing1.xml"));
    // Shown at the document's size (80 x 60 px, twice its pixel size); 9525 EMU make a pixel.
    const QRegularExpressionMatch extent
        = QRegularExpression(QStringLiteral("cx=\"(\\d+)\" cy=\"(\\d+)\"")).match(QString::fromUtf8(drawing));
    QVERIFY(extent.hasMatch());
    // For 80 px the extent is 80 × 9525 = 762,000 EMU; rounding the quotient tolerates small
    // rounding in the writer.
    QCOMPARE(qRound(extent.captured(1).toDouble() / 9525), 80);
    QCOMPARE(qRound(extent.captured(2).toDouble() / 9525), 60);
}

void TestXlsxWriter::pictureInOtherFormat_convertedToPng()
{
    Workbook workbook(QStringLiteral("Book1"));
    Worksheet &sheet = workbook.insertSheet(0, QStringLiteral("Sheet1"));
    // PPM media with no shown size (0 x 0) must be re-encoded as PNG, and that alone must not
    // raise a warning.
    sheet.addPicture({ 0, 0, { pictureBytes("PPM"), QStringLiteral("image/x-portable-pixmap"), 0, 0 } });

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("converted.xlsx"));
    const SaveResult result = saveXlsx(workbook, path);
    QVERIFY2(result, qPrintable(result.detail));
    QVERIFY(result.warnings.isEmpty());
    const QImage stored = QImage::fromData(XlsxPackage(path).entry(QStringLiteral("xl/media/image1.png")), "PNG");
    // The stored PNG decodes at the 40 x 30 pixels that pictureBytes drew.
    QCOMPARE(stored.size(), QSize(40, 30));
}

void TestXlsxWriter::undecodablePicture_savedWithWarning()
{
    Workbook workbook(QStringLiteral("Book1"));
    Worksheet &sheet = workbook.insertSheet(0, QStringLiteral("Sheet1"));
    sheet.setCell(0, 0, QStringLiteral("kept"));
    // Anchor row 4, column 1 is cell B5, which the single warning must name together with the
    // media type.
    sheet.addPicture({ 4, 1, { QByteArray("not a picture"), QStringLiteral("image/x-emf"), 10, 10 } });

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("warned.xlsx"));
    const SaveResult result = saveXlsx(workbook, path);
    QVERIFY2(result, qPrintable(result.detail));
    QCOMPARE(result.warnings.size(), 1);
    QVERIFY(result.warnings.constFirst().contains(QLatin1String("B5")));
    QVERIFY(result.warnings.constFirst().contains(QLatin1String("image/x-emf")));
    // The save still succeeds and writes the sheet's cells despite the warning.
    QCOMPARE(XlsxPackage(path).cells(1).value(QStringLiteral("A1")).value, QStringLiteral("kept"));
}

// Each row names one limit to break on the sheet "Too big", plus words the detail must contain.
// The numbers are one past the limit and are shown with thousands separators.
void TestXlsxWriter::overLimit_writesNothing_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("expectedWords");
    QTest::newRow("rows") << "rows"
                          << "1,048,577 rows";
    QTest::newRow("columns") << "columns"
                             << "16,385 columns";
    QTest::newRow("cell length") << "cell"
                                 << "Cell C2";
    QTest::newRow("picture below the last row") << "picture"
                                                << "A1048577";
}

void TestXlsxWriter::overLimit_writesNothing()
{
    QFETCH(QString, limit);
    QFETCH(QString, expectedWords);
    Workbook workbook(QStringLiteral("Book1"));
    workbook.insertSheet(0, QStringLiteral("Fine")).setCell(0, 0, QStringLiteral("ok"));
    Worksheet &big = workbook.insertSheet(1, QStringLiteral("Too big"));
    // Row index 1,048,576 is the 1,048,577th row, and column index 16,384 is the 16,385th column.
    // Cell (1, 2) is C2 holding 32,768 characters, and a picture at row index 1,048,576 is
    // reported as A1048577.
    if (limit == QLatin1String("rows"))
        big.setRow(1'048'576, { QStringLiteral("x") });
    else if (limit == QLatin1String("columns"))
        big.setCell(0, 16'384, QStringLiteral("x"));
    else if (limit == QLatin1String("cell"))
        big.setCell(1, 2, QString(32'768, QLatin1Char('y')));
    else
        big.addPicture({ 1'048'576, 0, { pictureBytes("PNG"), QStringLiteral("image/png"), 4, 4 } });
    // Just at the limits is fine and must not be reported.
    workbook.insertSheet(2, QStringLiteral("At the limit")).setCell(0, 0, QString(32'767, QLatin1Char('z')));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    // An earlier file at the target must survive a refused save unchanged.
    writeFile(path, "earlier file");

    // checkXlsxLimits must report the same status without being given a path.
    const SaveResult checked = checkXlsxLimits(workbook);
    QCOMPARE(checked.status, SaveStatus::LimitExceeded);
    const SaveResult result = saveXlsx(workbook, path);
    QCOMPARE(result.status, SaveStatus::LimitExceeded);
    // sheetIndex is zero-based: 1 is "Too big", not the fine sheet before it or the at-the-limit
    // sheet after it.
    QCOMPARE(result.sheetIndex, 1);
    QVERIFY2(result.detail.contains(QLatin1String("\"Too big\"")), qPrintable(result.detail));
    QVERIFY2(result.detail.contains(expectedWords), qPrintable(result.detail));
    QCOMPARE(readAll(path), QByteArray("earlier file"));
    // QDir::Hidden also lists dot files, so a temporary file left beside the target would make
    // this list longer.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("book.xlsx") });
}

// Three targets that cannot be written: a path under a missing folder, a path under a regular
// file, and an existing folder itself.
void TestXlsxWriter::badTarget_failsWithoutLeftovers_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("folder missing") << "missing/book.xlsx";
    QTest::newRow("under a regular file") << "plain.txt/book.xlsx";
    QTest::newRow("a folder") << "folder";
}

void TestXlsxWriter::badTarget_failsWithoutLeftovers()
{
    QFETCH(QString, relativePath);
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("plain.txt")), "text");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    Workbook workbook(QStringLiteral("Book1"));
    workbook.insertSheet(0, QStringLiteral("Sheet1")).setCell(0, 0, QStringLiteral("x"));

    const SaveResult result = saveXlsx(workbook, dir.filePath(relativePath));
    QCOMPARE(result.status, SaveStatus::WriteFailed);
    QVERIFY2(result.detail.contains(dir.filePath(relativePath)), qPrintable(result.detail));
    // The folder keeps exactly its two entries and "folder" stays empty, so nothing partial is
    // left beside or inside the target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList { QStringLiteral("folder"), QStringLiteral("plain.txt") }));
    QVERIFY(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
}

void TestXlsxWriter::invalidSheetName_failsWithoutFile()
{
    Workbook workbook(QStringLiteral("Book1"));
    workbook.insertSheet(0, QStringLiteral("good")).setCell(0, 0, QStringLiteral("x"));
    // Square brackets make the second sheet's name invalid while the first sheet is fine, so the
    // reported failure must come from the name and must quote it.
    workbook.insertSheet(1, QStringLiteral("bad[name]"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    const SaveResult result = saveXlsx(workbook, path);
    QCOMPARE(result.status, SaveStatus::WriteFailed);
    QVERIFY2(result.detail.contains(QLatin1String("bad[name]")), qPrintable(result.detail));
    // No file at all may appear, hidden temporaries included.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestXlsxWriter::existingFile_replacedKeepingPermissions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    writeFile(path, "old");
    // Owner read and write plus group read only, so a replacement that came out with different
    // permissions would show in the comparison below.
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));

    Workbook workbook(QStringLiteral("Book1"));
    workbook.insertSheet(0, QStringLiteral("Sheet1")).setCell(0, 0, QStringLiteral("new"));
    QVERIFY(saveXlsx(workbook, path));
    QCOMPARE(XlsxPackage(path).cells(1).value(QStringLiteral("A1")).value, QStringLiteral("new"));
    // The ...User flags describe the account running the test rather than the stored mode, so they
    // are masked out before comparing.
    QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), permissions);
    // Only book.xlsx remains, so the replacement left no temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("book.xlsx") });
}

// Three savers are cancelled: streamed text, the general writer forced by a picture, and CSV of a
// single sheet.
void TestXlsxWriter::cancelledSave_keepsEarlierFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("streamed .xlsx") << "stream";
    QTest::newRow("general .xlsx") << "general";
    QTest::newRow(".csv") << "csv";
}

void TestXlsxWriter::cancelledSave_keepsEarlierFile()
{
    QFETCH(QString, kind);
    Workbook workbook(QStringLiteral("Book1"));
    // The filler sheet is sheet 0, so both the picture and the CSV save use it.
    addFiller(workbook);
    if (kind == QLatin1String("general"))
        workbook.sheet(0).addPicture({ 0, 1, { pictureBytes("PNG"), QStringLiteral("image/png"), 4, 4 } });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.out"));
    writeFile(path, "earlier file");

    // Stopped halfway through the rows.
    qint64 calls = 0;
    // Goes on while fewer than half of total are done. With total 1,000 it allows done values up
    // to 499 and stops the save at the first report of 500 or more.
    const SaveProgress stopHalfway = [&calls](qint64 done, qint64 total) {
        ++calls;
        return done < total / 2;
    };
    const SaveResult result = kind == QLatin1String("csv") ? saveCsv(workbook.sheet(0), path, stopHalfway)
                                                           : saveXlsx(workbook, path, stopHalfway);
    QCOMPARE(result.status, SaveStatus::Cancelled);
    // More than one call shows progress was reported during the rows, not only once.
    QVERIFY(calls > 1);
    // The target keeps its earlier contents and no other file is left, for all three savers alike.
    QCOMPARE(readAll(path), QByteArray("earlier file"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("book.out") });
}

void TestXlsxWriter::streamedCellPastLimit_failsAtOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    XlsxStreamWriter out(path);
    QVERIFY(out.beginSheet(QStringLiteral("Long")));
    // A cell's limit counts UTF-16 units: 16,383 astral characters fit, one more does not.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // 16,383 astral characters take 32,766 UTF-16 units, which is within the limit.
    QVERIFY(out.writeRow(0, { emoji.repeated(16'383) }));
    // 16,384 astral characters take 32,768 units, one past 32,767. writeRow must refuse that row
    // at once, and the detail must name the cell and that count.
    const SaveResult longCell = out.writeRow(1, { emoji.repeated(16'384) });
    QVERIFY2(longCell.detail.contains(QLatin1String("Cell A2")) && longCell.detail.contains(QLatin1String("32,768")),
        qPrintable(longCell.detail));
    QCOMPARE(longCell.status, SaveStatus::LimitExceeded);
}

void TestXlsxWriter::streamedRowPastLimit_failsAtOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    XlsxStreamWriter out(path);
    QVERIFY(out.beginSheet(QStringLiteral("Long")));
    // Row index 1,048,575 is the last row a sheet may hold.
    QVERIFY(out.writeRow(1'048'575, { QStringLiteral("last row") }));
    const SaveResult result = out.writeRow(1'048'576, { QStringLiteral("one too many") });
    QCOMPARE(result.status, SaveStatus::LimitExceeded);
    QCOMPARE(result.sheetIndex, 0);
    QVERIFY2(result.detail.contains(QLatin1String("1,048,576 rows")), qPrintable(result.detail));
    // After a refused row, finish keeps reporting the limit instead of completing the file.
    QCOMPARE(out.finish().status, SaveStatus::LimitExceeded);
    // The folder stays empty: no output and no partial file.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_GUILESS_MAIN(TestXlsxWriter)
#include "tst_xlsx_writer.moc"
