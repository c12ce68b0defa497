/*
 * Table-driven checks of two cell-text helpers: isPlainNumber, which accepts a number only in one
 * plain decimal spelling, and columnLetters, which turns a zero-based column index into
 * spreadsheet letters. Each _data slot lists rows that its partner slot fetches and compares with
 * the helper's result.
 */
#include "servers/sheet/CellText.h"

#include <QTest>

using namespace servers::sheet;

class TestCellText final : public QObject
{
    Q_OBJECT

private slots:
    void isPlainNumber_data();
    void isPlainNumber();
    void columnLetters_data();
    void columnLetters();
};

void TestCellText::isPlainNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");

    // Accepted spellings have an optional minus, no superfluous leading zero, no trailing zero
    // after the point, and digits on both sides of any point.
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("integer") << "42" << true;
    QTest::newRow("negative") << "-17" << true;
    QTest::newRow("decimal") << "12.5" << true;
    QTest::newRow("zero point") << "0.25" << true;
    QTest::newRow("negative fraction") << "-0.5" << true;
    // The digit limit sits at fifteen: these rows pass, while the sixteen-digit rows further down
    // fail whether or not they contain a point.
    QTest::newRow("15 digits") << "123456789012345" << true;
    QTest::newRow("15 digits with point") << "1234567.89012345" << true;
    QTest::newRow("15 fraction digits") << "0.123456789012345" << true;

    QTest::newRow("empty") << "" << false;
    QTest::newRow("minus only") << "-" << false;
    QTest::newRow("leading zero") << "007" << false;
    QTest::newRow("leading zero decimal") << "01.5" << false;
    QTest::newRow("negative zero") << "-0" << false;
    QTest::newRow("trailing zero in fraction") << "12.50" << false;
    QTest::newRow("trailing point") << "12." << false;
    QTest::newRow("leading point") << ".5" << false;
    QTest::newRow("exponent") << "1e5" << false;
    QTest::newRow("plus sign") << "+5" << false;
    QTest::newRow("thousands separator") << "1,000" << false;
    QTest::newRow("decimal comma") << "1,5" << false;
    QTest::newRow("spaces") << " 12" << false;
    QTest::newRow("trailing space") << "12 " << false;
    QTest::newRow("date") << "2024-01-31" << false;
    QTest::newRow("fraction") << "3/4" << false;
    QTest::newRow("time") << "12:30" << false;
    QTest::newRow("percent") << "50%" << false;
    QTest::newRow("16 digits") << "1234567890123456" << false;
    QTest::newRow("16 digits with point") << "12345678.90123456" << false;
    QTest::newRow("tiny with many zeros") << "0.0000000000000001" << false;
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661\u0662") << false;
    QTest::newRow("infinity") << "inf" << false;
}

void TestCellText::isPlainNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QCOMPARE(servers::sheet::isPlainNumber(text), number);
}

void TestCellText::columnLetters_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("letters");
    // Letters count in bijective base 26 from index plus one; for 16383, 16384 = 24*676 + 6*26 +
    // 4, giving X, F, D.
    QTest::newRow("first") << 0 << "A";
    QTest::newRow("Z") << 25 << "Z";
    QTest::newRow("AA") << 26 << "AA";
    QTest::newRow("AZ") << 51 << "AZ";
    QTest::newRow("ZZ") << 701 << "ZZ";
    QTest::newRow("AAA") << 702 << "AAA";
    QTest::newRow("last xlsx column") << 16383 << "XFD";
    // A negative index yields an empty string rather than letters or a failure.
    QTest::newRow("negative") << -1 << "";
}

void TestCellText::columnLetters()
{
    QFETCH(int, column);
    QFETCH(QString, letters);
    QCOMPARE(servers::sheet::columnLetters(column), letters);
}

QTEST_GUILESS_MAIN(TestCellText)
#include "tst_cell_text.moc"
