/*
 * Tests saveInBackground on a 100,000-row workbook. It checks that the event loop keeps turning
 * while the file is written and that a change made meanwhile does not reach the file. It also
 * checks that pressing Cancel on the progress dialog leaves an earlier file at the path untouched,
 * with no other file beside it, for both xlsx and CSV. Written xlsx files are read back with
 * XlsxPackage.
 */
#include "XlsxPackage.h"

#include "servers/sheet/BackgroundSave.h"
#include "servers/sheet/Workbook.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace servers::sheet;

namespace {
// Enough rows that the save is still running when the event loop first turns.
constexpr int kRows = 100'000;

// Row r holds "row r" in column A and "text" in column B.
Workbook bigWorkbook()
{
    Workbook workbook(QStringLiteral("Book1"));
    Worksheet &sheet = workbook.insertSheet(0, QStringLiteral("Sheet1"));
    for (int r = 0; r < kRows; ++r)
        sheet.setRow(r, { QStringLiteral("row %1").arg(r), QStringLiteral("text") });
    return workbook;
}
} // namespace

class TestBackgroundSave final : public QObject
{
    Q_OBJECT

private slots:
    void save_writesFileWhileEventLoopRuns();
    void cancel_keepsEarlierFile_data();
    void cancel_keepsEarlierFile();
};

void TestBackgroundSave::save_writesFileWhileEventLoopRuns()
{
    Workbook workbook = bigWorkbook();
    QWidget parent;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    int turns = 0;
    QTimer ticks;
    connect(&ticks, &QTimer::timeout, [&turns] { ++turns; });
    // A zero-interval timer fires on each loop turn, so a count above zero proves the loop ran
    // during the save.
    ticks.start(0);
    // A change made meanwhile does not reach the file: the save works on a copy.
    QTimer::singleShot(0, [&workbook] { workbook.sheet(0).setCell(0, 0, QStringLiteral("changed")); });
    const SaveResult result = saveInBackground(&parent, workbook, { path, SaveFormat::Xlsx }, -1);
    QVERIFY2(result, qPrintable(result.detail));
    QVERIFY(turns > 0);
    const auto cells = XlsxPackage(path).cells(1);
    QCOMPARE(cells.value(QStringLiteral("A1")).value, QStringLiteral("row 0"));
    // Row r is stored at A(r + 1), so the last row, 99,999, is at A100000.
    QCOMPARE(cells.value(QStringLiteral("A%1").arg(kRows)).value, QStringLiteral("row %1").arg(kRows - 1));
}

void TestBackgroundSave::cancel_keepsEarlierFile_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow(".xlsx") << int(SaveFormat::Xlsx);
    QTest::newRow(".csv") << int(SaveFormat::Csv);
}

void TestBackgroundSave::cancel_keepsEarlierFile()
{
    QFETCH(int, format);
    const Workbook workbook = bigWorkbook();
    QWidget parent;
    QTemporaryDir dir;
    // The same name is used for both formats.
    const QString path = dir.filePath(QStringLiteral("book.out"));
    {
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier file");
    }
    // The user presses Cancel as soon as the event loop turns.
    QTimer::singleShot(0, &parent, [&parent] {
        // Finds the dialog by its object name. If it is absent, nothing is cancelled and the
        // status check fails.
        if (auto *dialog = parent.findChild<QProgressDialog *>(QStringLiteral("saveProgress")))
            emit dialog->canceled();
    });
    const SaveResult result = saveInBackground(&parent, workbook, { path, SaveFormat(format) }, 0);
    QCOMPARE(result.status, SaveStatus::Cancelled);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("earlier file"));
    // The listing includes hidden files, so no leftover temporary file escapes the check.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("book.out") });
}

QTEST_MAIN(TestBackgroundSave)
#include "tst_background_save.moc"
