/*
 * Tests SheetTableModel without any widgets, over a bare Worksheet: the row and column counts it
 * reports, the cell text and alignment roles, the header labels, and the reset that reload()
 * emits. Where a QAbstractItemModelTester wraps the model, breaches of the model rules fail the
 * test through QtTest.
 */
#include "servers/sheet/SheetTableModel.h"
#include "servers/sheet/Worksheet.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace servers::sheet;

class TestSheetTableModel final : public QObject
{
    Q_OBJECT

private slots:
    void size_coversUsedCellsPicturesAndSelection_data();
    void size_coversUsedCellsPicturesAndSelection();
    void data_readsCellsAndAlignsNumbers();
    void headers_lettersAndNumbers();
    void reload_resetsAfterChanges();
};

void TestSheetTableModel::size_coversUsedCellsPicturesAndSelection_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    // The grid is at least 100 rows by 26 columns, and otherwise the last used index plus one: row
    // 249 gives 250 rows, column 39 gives 40 columns, a picture at 300, 30 gives 301 by 31, and a
    // selection at 150, 27 gives 151 by 28.
    QTest::newRow("empty sheet looks like a spreadsheet") << "empty" << 100 << 26;
    QTest::newRow("small data") << "small" << 100 << 26;
    QTest::newRow("many rows") << "rows" << 250 << 26;
    QTest::newRow("wide row") << "wide" << 100 << 40;
    QTest::newRow("picture far out") << "picture" << 301 << 31;
    QTest::newRow("selection below the data") << "selection" << 151 << 28;
}

void TestSheetTableModel::size_coversUsedCellsPicturesAndSelection()
{
    QFETCH(QString, content);
    QFETCH(int, rows);
    QFETCH(int, columns);
    Worksheet sheet(QStringLiteral("Sheet1"));
    if (content == QLatin1String("small"))
        sheet.setCell(2, 3, QStringLiteral("x"));
    else if (content == QLatin1String("rows"))
        sheet.setCell(249, 0, QStringLiteral("x"));
    else if (content == QLatin1String("wide"))
        sheet.setCell(0, 39, QStringLiteral("x"));
    else if (content == QLatin1String("picture"))
        sheet.addPicture({ 300, 30, {} });
    else if (content == QLatin1String("selection"))
        sheet.select(150, 27);

    SheetTableModel model(sheet);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(model.columnCount(), columns);
    // A table has no children, so asking under a cell gives zero rows.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
}

void TestSheetTableModel::data_readsCellsAndAlignsNumbers()
{
    Worksheet sheet(QStringLiteral("Sheet1"));
    sheet.setRow(0, { QStringLiteral("text"), QStringLiteral("12.5"), QStringLiteral("007") });
    SheetTableModel model(sheet);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("text"));
    QCOMPARE(model.index(0, 1).data(Qt::EditRole).toString(), QStringLiteral("12.5"));
    // A cell inside the grid but past the data reads as empty text.
    QCOMPARE(model.index(5, 5).data().toString(), QString());
    const auto alignment = [&](int column) {
        return Qt::Alignment(model.index(0, column).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
    };
    QCOMPARE(alignment(0), Qt::AlignLeft);
    // "12.5" reads as a number and is aligned right.
    QCOMPARE(alignment(1), Qt::AlignRight);
    QCOMPARE(alignment(2), Qt::AlignLeft); // kept as text, so shown as text
    // The model does not offer its cells for editing.
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
}

void TestSheetTableModel::headers_lettersAndNumbers()
{
    Worksheet sheet(QStringLiteral("Sheet1"));
    // A cell in column 29 widens the grid to 30 columns, so header 26 exists.
    sheet.setCell(0, 29, QStringLiteral("x"));
    SheetTableModel model(sheet);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("A"));
    QCOMPARE(model.headerData(25, Qt::Horizontal).toString(), QStringLiteral("Z"));
    // Column letters go A to Z, then two letters start again at AA.
    QCOMPARE(model.headerData(26, Qt::Horizontal).toString(), QStringLiteral("AA"));
    QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    // Row headers count from one: row 99 is labelled "100".
    QCOMPARE(model.headerData(99, Qt::Vertical).toString(), QStringLiteral("100"));
}

void TestSheetTableModel::reload_resetsAfterChanges()
{
    Worksheet sheet(QStringLiteral("Sheet1"));
    SheetTableModel model(sheet);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // The model does not follow the sheet by itself; the new row only shows after reload().
    sheet.setCell(499, 0, QStringLiteral("pasted"));
    model.reload();
    QCOMPARE(reset.count(), 1);
    // Row 499 used gives 500 rows.
    QCOMPARE(model.rowCount(), 500);
    QCOMPARE(model.index(499, 0).data().toString(), QStringLiteral("pasted"));
}

QTEST_GUILESS_MAIN(TestSheetTableModel)
#include "tst_sheet_table_model.moc"
