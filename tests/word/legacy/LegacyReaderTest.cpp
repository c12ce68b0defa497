/*
 * Checks the reader for legacy word processor formats. Fixtures of several versions are read
 * through readDocument and matched row by row with missingRows. sniffLegacyFormat runs on fixtures
 * of other kinds under legacy names, and readLegacyDocument on every prefix of each legacy fixture
 * that still sniffs as legacy. Two slots drive RevengeContentCollector directly through librevenge
 * callbacks: the first traces how lists, frames, notes, headers and tables become rows, and the
 * second makes its text cap throw Stop.
 */
#include "word/ContentText.h"
#include "servers/word/legacy/LegacyReader.h"
#include "servers/word/legacy/RevengeContentCollector.h"
#include "servers/word/reader/FileReader.h"

#include <QDir>
#include <QTest>

using namespace servers::word;
using namespace wordbinary_test;

namespace {

// Builds a path inside the compile-time data folder from a UTF-8 file name.
QString path(const char *name)
{
    return QStringLiteral(PARAGRID_TEST_DATA "/") + QString::fromUtf8(name);
}

// Builds a property list of string values from name and value pairs; callers insert numeric
// properties themselves afterwards.
librevenge::RVNGPropertyList properties(std::initializer_list<std::pair<const char *, const char *>> values)
{
    librevenge::RVNGPropertyList list;
    for (const auto &[name, value] : values)
        list.insert(name, value);
    return list;
}

} // namespace

class LegacyReaderTest final : public QObject
{
    Q_OBJECT

private slots:
    void readFixture_givesRowsInOrder_data();
    void readFixture_givesRowsInOrder();
    void textAndOtherFormats_areNotClaimed();
    void brokenFile_failsWithOneClearError_data();
    void brokenFile_failsWithOneClearError();
    void everyPrefix_endsInRowsOrOneError();
    void callbacks_followTheTextConvention();
    void textCap_stopsTheLibrary();
};

void LegacyReaderTest::readFixture_givesRowsInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("rows");
    // The empty string expects the row of an empty paragraph.
    QTest::newRow("5.1, a soft return is a space")
        << "wpd_wp5.wpd"
        << QStringList { "Meadow harbour lantern", "Second paragraph wraps softly", "", "After an empty one" };
    QTest::newRow("6.1") << "wpd_wp6.wpd" << QStringList { "Quiver glacier summit", "Cobalt prairie" };
    // The spanning cell stays one cell, so the second row has two tab-separated cells where the
    // first has three.
    QTest::newRow("6.1 table, a cell spanning two columns")
        << "wpd_table.wpd"
        << QStringList { "Before the table", "north cell\teast\tthird", "wide\tlast", "After the table" };
    // The same 4.2 content is recognised from a .wp extension and also when the file is named
    // .doc.
    QTest::newRow("4.2 by its extension") << "wpd_wp42.wp" << QStringList { "Forty two nectar", "Old timber ember" };
    QTest::newRow("4.2 named .doc") << "wpd_wp42_named.doc" << QStringList { "Forty two nectar", "Old timber ember" };
    QTest::newRow("Works for DOS") << "wps_dos.wps" << QStringList { "Works meadow harbour", "Second works paragraph" };
    QTest::newRow("Works for Windows, a compound file")
        << "wps_windows.wps" << QStringList { "Windows works text", "In a compound file" };
}

void LegacyReaderTest::readFixture_givesRowsInOrder()
{
    QFETCH(QString, name);
    QFETCH(QStringList, rows);
    const ReadResult read = readDocument(QStringLiteral(PARAGRID_TEST_DATA "/") + name);
    QVERIFY2(read, qPrintable(read.detail));
    // An empty result passes; otherwise the text missingRows returns becomes the failure message.
    const QString missing = missingRows(read.content, rows);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

void LegacyReaderTest::textAndOtherFormats_areNotClaimed()
{
    // Without a WordPerfect name, the 4.2 bytes stay a text file; no text, RTF or Word fixture is
    // taken for WordPerfect or Works, whatever its name.
    const ReadResult asText = readDocument(path("wpd_wp42_named.txt"));
    QVERIFY(asText);
    // Read as plain text, the bytes between the words come out as the characters in the expected
    // string rather than as spaces.
    QVERIFY(rangeText(asText.content).contains(QStringLiteral("Old \u00C2A\u00C2timber")));
    const QDir data(QStringLiteral(PARAGRID_TEST_DATA));
    const QStringList others = data.entryList({ "txt_*", "rtf_*", "doc_*", "cfb_*", "misc_*" }, QDir::Files);
    // Requiring more than 20 matches keeps an empty or misplaced data folder from letting the loop
    // pass without checking anything.
    QVERIFY(others.size() > 20);
    for (const QString &name : others) {
        const QByteArray bytes = fixture(name);
        // Both a .wpd and a .doc name are tried, so a legacy name alone must not make the sniffer
        // claim foreign bytes.
        QVERIFY2(sniffLegacyFormat(bytes, QStringLiteral("x.wpd")) == LegacyFormat::None, qPrintable(name));
        QVERIFY2(sniffLegacyFormat(bytes, QStringLiteral("x.doc")) == LegacyFormat::None, qPrintable(name));
    }
}

void LegacyReaderTest::brokenFile_failsWithOneClearError_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ReadStatus>("status");
    QTest::addColumn<QString>("detail");
    QTest::newRow("password") << "wpd_encrypted.wpd" << ReadStatus::Encrypted << "password-protected";
    QTest::newRow("text area past the end") << "wpd_truncated.wpd" << ReadStatus::Damaged << "file ends at byte";
}

void LegacyReaderTest::brokenFile_failsWithOneClearError()
{
    QFETCH(QString, name);
    QFETCH(ReadStatus, status);
    QFETCH(QString, detail);
    const ReadResult read = readDocument(QStringLiteral(PARAGRID_TEST_DATA "/") + name);
    QCOMPARE(read.status, status);
    QVERIFY2(read.detail.contains(detail), qPrintable(read.detail));
    // A failed read must keep no partial rows.
    QVERIFY(read.content.rows.isEmpty());
}

void LegacyReaderTest::everyPrefix_endsInRowsOrOneError()
{
    for (const char *name :
        { "wpd_wp5.wpd", "wpd_wp6.wpd", "wpd_table.wpd", "wpd_wp42.wp", "wps_dos.wps", "wps_windows.wps" }) {
        const QByteArray whole = fixture(QString::fromUtf8(name));
        QVERIFY(!whole.isEmpty());
        // Every length from 0 up to one byte short of the file is tried.
        for (qsizetype size = 0; size < whole.size(); ++size) {
            const QByteArray prefix = whole.left(size);
            const LegacyFormat format = sniffLegacyFormat(prefix, QString::fromUtf8(name));
            // Prefixes that no longer sniff as a legacy format are not read.
            if (format == LegacyFormat::None)
                continue;
            const ReadResult read = readLegacyDocument(prefix, format, true);
            // Each cut must end in rows or in a failure with a detail, and the message names the
            // file and the cut size.
            QVERIFY2(read || !read.detail.isEmpty(), qPrintable(QStringLiteral("%1 cut at %2").arg(name).arg(size)));
        }
    }
}

void LegacyReaderTest::callbacks_followTheTextConvention()
{
    // In the expected text, the outer level's prefix, format and suffix give "(a)" and "(b)". The
    // inner level, format i with suffix ".", gives "i.", and the bullet level gives no label.
    RevengeContentCollector collector(true);
    const librevenge::RVNGPropertyList none;
    collector.startDocument(none);
    // A numbered list with a prefix and suffix, one nested level, and a bullet list.
    librevenge::RVNGPropertyList level
        = properties({ { "style:num-format", "a" }, { "style:num-prefix", "(" }, { "style:num-suffix", ")" } });
    level.insert("librevenge:list-id", 1);
    collector.openOrderedListLevel(level);
    for (const char *text : { "first", "second" }) {
        collector.openListElement(none);
        collector.insertText(text);
        collector.closeListElement();
    }
    librevenge::RVNGPropertyList inner = properties({ { "style:num-format", "i" }, { "style:num-suffix", "." } });
    inner.insert("librevenge:list-id", 1);
    collector.openOrderedListLevel(inner);
    collector.openListElement(none);
    collector.insertText("deeper");
    collector.closeListElement();
    collector.closeOrderedListLevel();
    collector.closeOrderedListLevel();
    collector.openUnorderedListLevel(none);
    collector.openListElement(none);
    collector.insertText("bullet");
    collector.closeListElement();
    collector.closeUnorderedListLevel();

    // A text box anchored in a paragraph comes after it; a footnote and a header give nothing; a soft
    // hyphen gives nothing.
    collector.openParagraph(none);
    collector.insertText("anchor");
    // The box's paragraph becomes its own row after the anchoring paragraph. That paragraph reads
    // "anchor text hyphen" once the footnote and the soft hyphen drop out.
    collector.openFrame(none);
    collector.openTextBox(none);
    collector.openParagraph(none);
    collector.insertText("boxed");
    collector.closeParagraph();
    collector.closeTextBox();
    collector.closeFrame();
    collector.insertText(" text");
    collector.openFootnote(none);
    collector.openParagraph(none);
    collector.insertText("note");
    collector.closeParagraph();
    collector.closeFootnote();
    collector.insertText(" hy\u00ADphen");
    collector.closeParagraph();
    collector.openHeader(none);
    collector.openParagraph(none);
    collector.insertText("header");
    collector.closeParagraph();
    collector.closeHeader();

    // A cell spanning two columns absorbs the covered cell beside it; one covered from above is empty.
    collector.openTable(none);
    collector.openTableRow(none);
    // In the first row, the covered cell after the two-column span adds no cell, giving
    // "wide\tright". In the second, the cell covered from above counts as an empty cell, and the
    // tab inside the last cell is written as \t like a cell boundary, giving "\tb\tc".
    librevenge::RVNGPropertyList spanned;
    spanned.insert("table:number-columns-spanned", 2);
    collector.openTableCell(spanned);
    collector.openParagraph(none);
    collector.insertText("wide");
    collector.closeParagraph();
    collector.closeTableCell();
    collector.insertCoveredTableCell(none);
    collector.openTableCell(none);
    collector.insertText("right");
    collector.closeTableCell();
    collector.closeTableRow();
    collector.openTableRow(none);
    collector.insertCoveredTableCell(none);
    collector.openTableCell(none);
    collector.insertText("b");
    collector.insertTab();
    collector.insertText("c");
    collector.closeTableCell();
    collector.closeTableRow();
    collector.closeTable();
    collector.endDocument();

    // failure() reports nothing after a run within limits, and finish() then hands over the
    // collected content.
    QVERIFY(!collector.failure());
    const platform::Content content = collector.finish();
    QCOMPARE(rangeText(content),
        QStringLiteral("(a) first\r(b) second\ri. deeper\rbullet\ranchor text hyphen\rboxed\rwide\tright\r\tb\tc\r"));
}

void LegacyReaderTest::textCap_stopsTheLibrary()
{
    // Past the text cap the collector throws; the library catches it and the cap is the reason given.
    RevengeContentCollector collector(false);
    const librevenge::RVNGPropertyList none;
    // Twenty 1 MiB paragraphs, 20 MiB in all, are offered, and Stop must be thrown before the loop
    // finishes, so the cap sits below that total.
    const std::string chunk(1024 * 1024, 'x');
    bool stopped = false;
    try {
        for (int i = 0; i < 20; ++i) {
            collector.openParagraph(none);
            collector.insertText(chunk.c_str());
            collector.closeParagraph();
        }
    } catch (const RevengeContentCollector::Stop &) {
        stopped = true;
    }
    QVERIFY(stopped);
    // After the throw, failure() keeps the reason, and its status must be LimitExceeded.
    QVERIFY(collector.failure());
    QCOMPARE(collector.failure()->status, ReadStatus::LimitExceeded);
}

QTEST_GUILESS_MAIN(LegacyReaderTest)
#include "LegacyReaderTest.moc"
