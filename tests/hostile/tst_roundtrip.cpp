// No data lost: every fixture that reads imports with every paragraph and table cell present, in
// order and unchanged, in both text modes, and the workbook keeps them when saved as .xlsx and .csv.

#include "hostile/ImportFixture.h"
#include "servers/sheet/CsvWriter.h"
#include "servers/sheet/SaveResult.h"
#include "servers/sheet/Workbook.h"
#include "servers/sheet/Worksheet.h"
#include "servers/sheet/XlsxWriter.h"
#include "sheetwindow/XlsxPackage.h"

#include <QTest>

#include <algorithm>

// One row per readable data file and text mode: imports it and compares the cells. It then saves
// the workbook as .xlsx and as one .csv per sheet, reads each back and compares again.
class tst_RoundTrip final : public QObject
{
    Q_OBJECT

private slots:
    void fixture_data();
    void fixture();
};

namespace {

// Splits UTF-8 comma-separated text with quoted fields (quotes doubled) and CRLF row ends.
QList<QStringList> parseCsv(const QString &text)
{
    // quoted holds from an opening quote to its closing one. Inside, a doubled quote gives one
    // quote, and commas and line ends are kept. For example, a,"b""c" followed by CRLF gives one
    // row with a and b"c.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.append(std::exchange(field, QString()));
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row.append(std::exchange(field, QString()));
            rows.append(std::exchange(row, QStringList()));
            ++i;
        } else {
            field += c;
        }
    }
    // Text that ends with CRLF leaves nothing pending, so no empty last row is added.
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

// Empty fields are dropped because expectedCells skips empty paragraphs and cells, so only the
// order of non-empty values is compared.
QStringList nonEmpty(const QList<QStringList> &rows)
{
    QStringList cells;
    for (const QStringList &row : rows) {
        for (const QString &cell : row) {
            if (!cell.isEmpty())
                cells.append(cell);
        }
    }
    return cells;
}

// "AB12" -> (12, 28).
std::pair<int, int> cellPosition(const QString &reference)
{
    int column = 0;
    qsizetype i = 0;
    // Letters are read in base 26 with A as 1, so "AB" is 1*26+2 = 28; the rest is the row. The
    // row comes first in the pair so that sorting is row by row.
    for (; i < reference.size() && reference[i].isLetter(); ++i)
        column = column * 26 + (reference[i].unicode() - u'A' + 1);
    return { reference.mid(i).toInt(), column };
}

QStringList xlsxCells(const XlsxPackage &package, int sheetCount)
{
    QStringList cells;
    for (int s = 1; s <= sheetCount; ++s) {
        // QMap orders keys as strings, where "A10" sorts before "A2", so cells are re-sorted by
        // numeric position.
        const QMap<QString, XlsxPackage::Cell> map = package.cells(s);
        QList<std::pair<std::pair<int, int>, QString>> ordered;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            ordered.append({ cellPosition(it.key()), it.value().value });
        std::sort(ordered.begin(), ordered.end());
        for (const auto &[position, value] : ordered) {
            if (!value.isEmpty())
                cells.append(value);
        }
    }
    return cells;
}

} // namespace

void tst_RoundTrip::fixture_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("mode");
    const QDir data(QStringLiteral(PARAGRID_TEST_DATA));
    // Names come in sorted order, so the rows keep a stable order; crash_ files are left out.
    for (const QString &name : data.entryList(QDir::Files, QDir::Name)) {
        if (name.startsWith(QLatin1String("crash_")))
            continue;
        const QString path = data.filePath(name);
        if (expectedCells(path).isEmpty())
            continue; // does not read, or holds no text
        // Only the two text modes get rows; the picture mode is not run here.
        QTest::addRow("%s, one sheet", qPrintable(name)) << path << int(ImportFixture::Mode::OneSheet);
        QTest::addRow("%s, sheet per document", qPrintable(name)) << path << int(ImportFixture::Mode::SheetPerDocument);
    }
}

void tst_RoundTrip::fixture()
{
    QFETCH(QString, path);
    QFETCH(int, mode);

    ImportFixture fixture;
    fixture.run({ path }, static_cast<ImportFixture::Mode>(mode));
    // value(0) yields an empty record when there are no boxes, so the message is only meaningful
    // when the check fails.
    QVERIFY2(fixture.prompts.messages().isEmpty(), qPrintable(fixture.prompts.messages().value(0).text));
    const QStringList expected = expectedCells(path);
    QCOMPARE(fixture.resultCells(), expected);

    const std::shared_ptr<servers::sheet::Workbook> workbook = fixture.result()->activeWorkbook();
    QVERIFY(workbook);
    QTemporaryDir out;
    const QString xlsx = out.filePath(QStringLiteral("result.xlsx"));
    const servers::sheet::SaveResult saved = servers::sheet::saveXlsx(*workbook, xlsx);
    QVERIFY2(saved, qPrintable(saved.detail));
    const XlsxPackage package(xlsx);
    QVERIFY(package.isOpen());
    QCOMPARE(xlsxCells(package, workbook->sheetCount()), expected);

    QStringList csvCells;
    // Sheets are numbered from 0 here, while xlsxCells and XlsxPackage::cells count from 1.
    for (int s = 0; s < workbook->sheetCount(); ++s) {
        const QString csv = out.filePath(QStringLiteral("sheet%1.csv").arg(s));
        const servers::sheet::SaveResult written = servers::sheet::saveCsv(workbook->sheet(s), csv);
        QVERIFY2(written, qPrintable(written.detail));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        csvCells += nonEmpty(parseCsv(QString::fromUtf8(file.readAll())));
    }
    QCOMPARE(csvCells, expected);
}

QTEST_MAIN(tst_RoundTrip)
#include "tst_roundtrip.moc"
