/*
 * Checks list numbering: formatListNumber turns one value into label text for a given
 * NumberFormat, and ListCounter builds whole multi-level labels from a ListLevels table. Each
 * counting test starts from the three-level outline() table and changes a copy of it. It then
 * feeds a sequence of paragraph levels to one ListCounter, whose state carries from call to call,
 * so the order of the count calls decides every label.
 */
#include "servers/word/content/ListNumbering.h"

#include <QTest>

using namespace servers::word;

namespace {

// Levels "%1." decimal, "%1.%2." letters, "%1.%2.%3)" roman.
ListLevels outline()
{
    ListLevels levels;
    levels[0] = { NumberFormat::Decimal, 1, QStringLiteral("%1."), -1, false };
    levels[1] = { NumberFormat::LowerLetter, 1, QStringLiteral("%1.%2."), -1, false };
    levels[2] = { NumberFormat::LowerRoman, 1, QStringLiteral("%1.%2.%3)"), -1, false };
    return levels;
}

} // namespace

class ListNumberingTest final : public QObject
{
    Q_OBJECT

private slots:
    void formatNumber_givesEachFormat_data();
    void formatNumber_givesEachFormat();
    void countLevels_showsHigherNumbersAndRestartsDeeper();
    void restartBelowAndNext_changeWhereCountingStarts();
    void bulletsAndLegal_labels();
};

void ListNumberingTest::formatNumber_givesEachFormat_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<NumberFormat>("format");
    QTest::addColumn<QString>("expected");
    // Decimal-zero pads only to two digits: 7 gives 07, while 12 stays as it is.
    QTest::newRow("decimal zero") << 7 << NumberFormat::DecimalZero << "07";
    QTest::newRow("decimal zero past 9") << 12 << NumberFormat::DecimalZero << "12";
    QTest::newRow("letter") << 3 << NumberFormat::LowerLetter << "c";
    // Repeated letters go round the alphabet and add one copy of the letter per round: 28 is 2
    // past one round of 26, so its letter b appears twice.
    QTest::newRow("letter repeated") << 28 << NumberFormat::UpperLetter << "BB";
    // Base-26 letters count like digits instead: 28 = 1×26 + 2 gives a then b, and 702 = 26×26 +
    // 26 gives ZZ.
    QTest::newRow("letter base 26") << 28 << NumberFormat::LowerLetterBase26 << "ab";
    QTest::newRow("letter base 26, 702") << 702 << NumberFormat::UpperLetterBase26 << "ZZ";
    // Values outside a format's range fall back to plain decimal: 0 for letters here, and 4000 for
    // roman below.
    QTest::newRow("letter of 0 is decimal") << 0 << NumberFormat::LowerLetter << "0";
    QTest::newRow("roman") << 1994 << NumberFormat::UpperRoman << "MCMXCIV";
    QTest::newRow("roman 4") << 4 << NumberFormat::LowerRoman << "iv";
    QTest::newRow("roman past 3999 is decimal") << 4000 << NumberFormat::LowerRoman << "4000";
    QTest::newRow("ordinal") << 2 << NumberFormat::Ordinal << "2nd";
    // 112 ends in 12, so it takes th rather than nd.
    QTest::newRow("ordinal teen") << 112 << NumberFormat::Ordinal << "112th";
    QTest::newRow("bullet") << 1 << NumberFormat::Bullet << "";
}

void ListNumberingTest::formatNumber_givesEachFormat()
{
    QFETCH(int, value);
    QFETCH(NumberFormat, format);
    QFETCH(QString, expected);
    QCOMPARE(formatListNumber(value, format), expected);
}

void ListNumberingTest::countLevels_showsHigherNumbersAndRestartsDeeper()
{
    const ListLevels levels = outline();
    ListCounter counter;
    QStringList labels;
    // Each level-0 paragraph restarts levels 1 and 2, so after 2. the next level-1 paragraph is a
    // again, while repeated level-2 paragraphs count on from i to ii.
    for (const int level : { 0, 1, 1, 2, 0, 1, 2, 2 })
        labels << counter.count(levels, level);
    QCOMPARE(labels, QStringList({ "1.", "1.a.", "1.b.", "1.b.i)", "2.", "2.a.", "2.a.i)", "2.a.ii)" }));

    // A paragraph that starts at a deeper level shows the start values of the levels above.
    ListCounter fresh;
    // Counting level 2 first fills the levels above with their start values, and those count as
    // used, so the next level-0 paragraph is already 2.
    QCOMPARE(fresh.count(levels, 2), QStringLiteral("1.a.i)"));
    QCOMPARE(fresh.count(levels, 0), QStringLiteral("2."));
    QCOMPARE(fresh.count(levels, 42), QString()); // clamped to level 9, which has no label
}

void ListNumberingTest::restartBelowAndNext_changeWhereCountingStarts()
{
    ListLevels levels = outline();
    levels[1].restartBelow = 0; // never restarts: counts on across level 1 paragraphs
    levels[2].restartBelow = 1; // restarts after a first-level paragraph only
    ListCounter counter;
    QStringList labels;
    for (const int level : { 0, 1, 2, 1, 2, 0, 1, 2 })
        labels << counter.count(levels, level);
    // Traced: the level-2 paragraph after 1.b. gives ii because a level-1 paragraph no longer
    // restarts it; after 2. level 1 goes on to c, while level 2 restarts at i.
    QCOMPARE(labels, QStringList({ "1.", "1.a.", "1.a.i)", "1.b.", "1.b.ii)", "2.", "2.c.", "2.c.i)" }));

    // setNext fixes the value of the next level-0 paragraph, and counting then goes on from it.
    counter.setNext(0, 10);
    QCOMPARE(counter.count(levels, 0), QStringLiteral("10."));
    QCOMPARE(counter.count(levels, 0), QStringLiteral("11."));
}

void ListNumberingTest::bulletsAndLegal_labels()
{
    ListLevels levels = outline();
    levels[0].format = NumberFormat::UpperRoman;
    levels[1].legal = true;
    levels[2].format = NumberFormat::Bullet;
    levels[2].text = QStringLiteral("\u2022");
    levels[3] = { NumberFormat::None, 1, QStringLiteral("Note:"), -1, false };
    ListCounter counter;
    QCOMPARE(counter.count(levels, 0), QStringLiteral("I."));
    QCOMPARE(counter.count(levels, 1), QStringLiteral("1.1."));
    // A bullet level gives no label even though its text holds a bullet character.
    QCOMPARE(counter.count(levels, 2), QString());
    // A level with format None shows its text as written.
    QCOMPARE(counter.count(levels, 3), QStringLiteral("Note:"));
}

QTEST_GUILESS_MAIN(ListNumberingTest)
#include "ListNumberingTest.moc"
