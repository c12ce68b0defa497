/*
 * Tests Workbooks.Open on staged text files through automation. It checks that cell text comes
 * back exactly across line-end styles, empty cells and lines, untrimmed values and non-Latin text.
 * It also checks that the opened workbook is named after its file and made active, and that
 * invalid UTF-8 is replaced. Each refused open must describe why and add no workbook. openStaged
 * writes the bytes to a temporary file and opens it. init gives each test a new registry and
 * application.
 */
#include "SheetTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace sheettest;

namespace {
// The split marker serves both as the default delimiter argument and inside the test data.
const QString kMarker = QString(QChar(0xB8));
}

// Workbooks.Open of a staged text file with the custom-character format, as the staging step
// calls it: nine positional arguments, the 4th the format 6, the 9th the split marker.
class SheetTextTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void open_keepsCellTextExactly_data();
    void open_keepsCellTextExactly();
    void open_namesWorkbookAfterFileAndActivatesIt();
    void open_invalidUtf8_isReplacedNotRefused();
    void openFailure_isDescribed_data();
    void openFailure_isDescribed();

private:
    // Returns nullptr when the file cannot be written, which the caller checks before reading
    // cells.
    ObjectPtr openStaged(
        const QByteArray &bytes, const Variant &format = qint16(6), const Variant &delimiter = kMarker);

    std::unique_ptr<automation::ClassRegistry> m_registry;
    ObjectPtr m_excel;
    // Lives as long as the test object, so files persist from test to test. openStaged truncates
    // its file, and openFailure_isDescribed removes its file first.
    QTemporaryDir m_dir;
};

void SheetTextTest::init()
{
    m_registry = std::make_unique<automation::ClassRegistry>();
    servers::sheet::registerSheetServer(*m_registry);
    m_excel = startExcel(*m_registry);
    m_excel->put("DisplayAlerts", false);
}

ObjectPtr SheetTextTest::openStaged(const QByteArray &bytes, const Variant &format, const Variant &delimiter)
{
    // Always the same file name, so the workbook-name test expects "1.txt".
    const QString path = m_dir.filePath(QStringLiteral("1.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return nullptr;
    file.close();
    // Missing values fill the unused slots so that the format lands 4th and the delimiter 9th.
    const Variant missing = Variant::missing();
    m_excel->get("Workbooks")
        .toObject()
        ->call("Open", { path, missing, missing, format, missing, missing, missing, missing, delimiter });
    // Relies on Open making the new workbook active.
    return activeSheet(m_excel);
}

void SheetTextTest::open_keepsCellTextExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("rows");

    const QString m = kMarker;
    QTest::newRow("LF") << "one" + m + "two\nthree\n" << QList<QStringList> { { "one", "two" }, { "three" } };
    QTest::newRow("CRLF") << "one" + m + "two\r\nthree\r\n" << QList<QStringList> { { "one", "two" }, { "three" } };
    QTest::newRow("CR") << "one" + m + "two\rthree\r" << QList<QStringList> { { "one", "two" }, { "three" } };
    QTest::newRow("no final line end") << "a\nb" << QList<QStringList> { { "a" }, { "b" } };
    // CR LF ends "a", a lone CR ends an empty line, LF ends "b", the next LF ends another empty
    // line, and "c" closes the file: five rows.
    QTest::newRow("mixed, empty lines kept")
        << "a\r\n\rb\n\nc" << QList<QStringList> { { "a" }, {}, { "b" }, {}, { "c" } };
    // The CR ends "a" and the following CR LF ends an empty row.
    QTest::newRow("CR CR LF is two rows") << "a\r\r\nb" << QList<QStringList> { { "a" }, {}, { "b" } };
    QTest::newRow("empty cells") << "a" + m + m + "b\n" + m + "c"
                                 << QList<QStringList> { { "a", "", "b" }, { "", "c" } };
    // The marker makes an empty last cell, which usedCells trims.
    QTest::newRow("marker at line end") << "a" + m + "\nb" << QList<QStringList> { { "a" }, { "b" } };
    // A tab is plain text here, and dates, leading zeros, formulas and quotes stay unconverted.
    QTest::newRow("no trimming or conversion") << "  x \t1/2/2013" + m + "007" + m + "=1+1" + m + "\"q\""
                                               << QList<QStringList> { { "  x \t1/2/2013", "007", "=1+1", "\"q\"" } };
    QTest::newRow("Cyrillic CJK emoji") << QStringLiteral("Привет%1世界\n😀%1Ω").arg(m)
                                        << QList<QStringList> { { QStringLiteral("Привет"), QStringLiteral("世界") },
                                               { QStringLiteral("😀"), QStringLiteral("Ω") } };
    // An empty file still gives one empty row.
    QTest::newRow("empty file") << "" << QList<QStringList> { {} };
}

void SheetTextTest::open_keepsCellTextExactly()
{
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, rows);
    const ObjectPtr sheet = openStaged(text.toUtf8());
    QVERIFY(sheet);
    QCOMPARE(usedCells(sheet), rows);
}

void SheetTextTest::open_namesWorkbookAfterFileAndActivatesIt()
{
    m_excel->get("Workbooks").toObject()->call("Add");
    openStaged("x");
    QCOMPARE(m_excel->get("ActiveWorkbook").toObject()->get("Name").toString(), QStringLiteral("1.txt"));
    // The added workbook and the opened one make two, and the opened one is active.
    QCOMPARE(m_excel->get("Workbooks").toObject()->get("Count").toInt(), 2);
}

void SheetTextTest::open_invalidUtf8_isReplacedNotRefused()
{
    const ObjectPtr sheet = openStaged(QByteArray("ok\xC2\xB8\xFF") + "\nnext");
    // The split into "ok" and one cell shows that the leading bytes read as the marker. The stray
    // 0xFF byte becomes U+FFFD instead of refusing the file.
    QCOMPARE(usedCells(sheet), (QList<QStringList> { { "ok", QString(QChar(0xFFFD)) }, { "next" } }));
}

void SheetTextTest::openFailure_isDescribed_data()
{
    QTest::addColumn<QString>("what"); // which file or argument is wrong
    QTest::addColumn<QString>("expected");

    QTest::newRow("missing file") << "missing"
                                  << "does not exist";
    QTest::newRow("folder") << "folder"
                            << "folder";
    QTest::newRow("larger than 512 MiB") << "huge"
                                         << "larger than 512 MiB";
    QTest::newRow("other format") << "format"
                                  << "only delimited text";
    QTest::newRow("two-character delimiter") << "delimiter"
                                             << "must be one";
    QTest::newRow("line end as delimiter") << "newline"
                                           << "must be one";
    QTest::newRow("no path") << "nopath"
                             << "needs the path";
}

void SheetTextTest::openFailure_isDescribed()
{
    QFETCH(QString, what);
    QFETCH(QString, expected);
    QString path = m_dir.filePath(QStringLiteral("staged.txt"));
    // Otherwise a file left by an earlier row would exist in the "missing" case.
    QFile::remove(path);
    Variant format = qint16(6);
    QString delimiter = kMarker;
    if (what == u"folder")
        QVERIFY(QDir(m_dir.path()).mkpath(path = m_dir.filePath(QStringLiteral("sub.txt"))));
    else if (what != u"missing") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a,b\n");
        // Sparse: the size is checked before anything is read.
        if (what == u"huge")
            QVERIFY(file.resize(qint64(512) * 1024 * 1024 + 1));
    }
    if (what == u"format")
        format = qint16(4);
    if (what == u"delimiter")
        delimiter = QStringLiteral(";;");
    if (what == u"newline")
        delimiter = QStringLiteral("\n");
    if (what == u"nopath")
        path.clear();

    const Variant missing = Variant::missing();
    const ObjectPtr books = m_excel->get("Workbooks").toObject();
    const QString failure = failureOf([&] {
        books->call("Open", { path, missing, missing, format, missing, missing, missing, missing, delimiter });
    });
    QVERIFY2(failure.contains(expected), qPrintable(failure));
    if (!path.isEmpty())
        QVERIFY2(failure.contains(path), qPrintable(failure));
    // A refused open adds no workbook.
    QCOMPARE(books->get("Count").toInt(), 0);
}

QTEST_MAIN(SheetTextTest)
#include "SheetTextTest.moc"
