/*
 * Tests readWordBinary, the reader of binary Word documents, on fixture files and on deliberately
 * damaged bytes. Good fixtures are checked through rangeText, which turns the read content into
 * one string, and through the table numbers and pictures of particular rows. Two tests patch known
 * bytes of the text-box fixture before reading it. WordBinaryLists::formatNumber is checked on its
 * own for list label text. The remaining tests feed it broken files, prefixes of some fixtures and
 * randomly mutated copies. Each read must give either a result or a failure that carries a detail
 * message.
 */
#include "word/ContentText.h"
#include "servers/word/doc/WordBinaryLists.h"
#include "servers/word/doc/WordBinaryReader.h"

#include <QRandomGenerator>
#include <QTest>

using namespace servers::word;
using namespace wordbinary_test;

class WordBinaryReaderTest final : public QObject
{
    Q_OBJECT

private slots:
    void readFixture_givesRangeText_data();
    void readFixture_givesRangeText();
    void readCommon_numbersTableRows();
    void readTextBoxWithoutAnchor_givesItsTextAtTheEnd();
    void readDeletedTextBox_leavesItsTextOut();
    void readPicture_attachesPngToItsRow();
    void formatNumber_givesLabelText_data();
    void formatNumber_givesLabelText();
    void readBrokenFile_failsWithDetail_data();
    void readBrokenFile_failsWithDetail();
    void readEveryPrefix_neverCrashes_data();
    void readEveryPrefix_neverCrashes();
    void readMutatedBytes_neverCrashes_data();
    void readMutatedBytes_neverCrashes();
};

void WordBinaryReaderTest::readFixture_givesRangeText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    // In the expected text, \r ends each paragraph or table row and \t separates cells; a row
    // ending in an empty cell keeps its trailing tab.
    QTest::newRow("common") << "doc_common.doc"
                            << QString::fromUtf8("Alpha beta, gamma\rПривет мир 你好 مرحبا\r"
                                                 "A1\tB1\tC1\rA2\tB2\tC2\rLast line\r");
    QTest::newRow("picture") << "doc_picture.doc"
                             << "Before\rRed  box\rAfter\r";
    QTest::newRow("hyperlink and page fields") << "doc_field.doc"
                                               << "See Example link here\rPage 1\r";
    // A line break inside a paragraph comes out as \r, the same as a paragraph end.
    QTest::newRow("line break") << "doc_linebreak.doc"
                                << "First half\rsecond half\rNext\r";
    // Only the main text is expected; the footnote's text does not appear.
    QTest::newRow("8-bit pieces, footnote story left out")
        << "doc_compressed.doc" << QString::fromUtf8("Quotes “hi” café – €5\rMixed Ωmega\rPlain end\r");
    QTest::newRow("unicode") << "doc_unicode.doc"
                             << QString::fromUtf8("Alpha beta, gamma\rПривет мир 你好 مرحبا\rLast line\r");
    QTest::newRow("nested fields and special characters")
        << "doc_fields.doc"
        << QString::fromUtf8("Link and outer inner end.\rNon-breaking optional\u00a0nbsp\r"
                             "Before page\rAfter page\rLine\rbreak\r");
    QTest::newRow("table without paragraph properties") << "doc_table_noprops.doc"
                                                        << "Intro\rA1\tB1\rA2\tB2\rOutro\r";
    QTest::newRow("Word 6, 8-bit, row ending in an empty cell")
        << "doc_word6.doc" << QString::fromUtf8("Word six “plain” café – €5\rA1\t\rAfter the table\r");
    QTest::newRow("Word 95 fast-saved, pieces out of order")
        << "doc_word95_fastsaved.doc"
        << "First half of the text,\rsecond half after the piece boundary.\r";
    QTest::newRow("Word 6, Cyr font between Latin ones")
        << "doc_word6_cyrillic.doc" << QString::fromUtf8("Latin Привет мир “end”\r");
    // Continued after an interruption, three levels, %1.%2.%3., roman, letters, a start value, a
    // bullet, a list in a cell and one continued after it, numbering through a paragraph style.
    QTest::newRow("list labels") << "doc_lists.doc"
                                 << "Intro\r1. One\r2. Two\ra) Sub a\rb) Sub b\ri. Deep\rInterruption\r3. Three\r"
                                    "1. Multi\r1.1. Multi sub\r1.1.1. Multi deep\r2. Multi again\rI. Roman\r"
                                    "II. Roman\r(A) Letter\rStep 3: First step\rStep 4: Next step\rBullet\r01. Zero\r"
                                    "Cell\t1) In cell\r2) After cell\ra. Styled\rb. Styled too\rEnd\r";
    QTest::newRow("list override restarting, legal level, lists that are not there, a list begun a level down")
        << "doc_list_override.doc"
        << "1. Alpha\r1.1 Beta\r1.2 Gamma\r2. Delta\r2.1 Epsilon\r1. Zeta\r2. Eta\rTheta\rIota\r1.1 Lambda\r"
           "2. Mu\rKappa\r";
    QTest::newRow("Word 6, code page from the language") << "doc_word6_lid.doc" << QString::fromUtf8("Текст\r");
    // Each box after the paragraph that anchors it, a box anchored in a cell after its row, the
    // paragraph mark closing each box's story giving no row.
    QTest::newRow("text boxes") << "doc_textbox.doc"
                                << "Before the boxes\rAnchor one \rBox one\rAnchor two  tail\rBox two\rsecond line\r"
                                   "Cell A \tCell B\rBox in cell\rAfter\r";
    QTest::newRow("text boxes in a group, after the paragraph anchoring the group")
        << "doc_textbox_group.doc"
        << "Before group\rAnchor  end\rShape one\rShape two\rAfter group\r";
    QTest::newRow("tracked changes: insertions kept, deletions left out")
        << "doc_revision.doc"
        << "Kept start added words kept end.\rWhole line kept.\r";
    // A run of numbered paragraphs counts on until a paragraph without a number; outline levels
    // count as one list, the level below showing the number above it.
    QTest::newRow("Word 6 paragraph numbers")
        << "doc_word6_numbers.doc"
        << "Intro\r1. One\r2. Two\r3. Three\rBreak\r(c) Again\r(d) More\rBullet\rI. Heading\rI.1 Sub\r"
           "II. Heading two\rII.1 Sub two\r";
    QTest::newRow("Word 6 of a Japanese edition, text marked English")
        << "doc_word6_fareast.doc" << QString::fromUtf8("Nihon 日本語\r");
    QTest::newRow("deletions marked by the pieces of a file saved fast") << "doc_fastsaved_revision.doc"
                                                                         << "Kept middle end\r";
    QTest::newRow("Word 6 deletions, one over a paragraph mark that stays") << "doc_word6_revision.doc"
                                                                            << "Kept end\rNext\rLast\r";
}

void WordBinaryReaderTest::readFixture_givesRangeText()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    // The read must succeed, with its detail printed otherwise. Both strings then go through the
    // same visible() call, so whatever it changes applies equally to the read text and the
    // expected text.
    const ReadResult result = readWordBinary(fixture(file));
    QVERIFY2(result, qPrintable(result.detail));
    QCOMPARE(visible(rangeText(result.content)), visible(expected));
}

void WordBinaryReaderTest::readCommon_numbersTableRows()
{
    const ReadResult result = readWordBinary(fixture(QStringLiteral("doc_common.doc")));
    QVERIFY(result);
    QList<int> tables;
    for (const auto &row : result.content.rows)
        tables << row.table;
    // doc_common.doc reads as five rows: two paragraphs, the two rows of its one table (numbered
    // 1), and Last line; 0 marks rows outside any table.
    QCOMPARE(tables, (QList<int> { 0, 0, 1, 1, 0 }));
}

void WordBinaryReaderTest::readTextBoxWithoutAnchor_givesItsTextAtTheEnd()
{
    // Give the three shapes ids that no box names: the boxes' text must still come, once, last.
    QByteArray bytes = fixture(QStringLiteral("doc_textbox.doc"));
    // A byte pattern from the fixture, used only to find the three shape records that follow it.
    const QByteArray anchors = QByteArray::fromHex("110000001e0000003000000074000000");
    const qsizetype at = bytes.indexOf(anchors);
    QVERIFY(at > 0);
    for (int shape = 0; shape < 3; ++shape) {
        // The records are 26 bytes apart. The three bytes after each record's first byte must
        // equal 040000 before the first of them is overwritten with 0x70, so a changed fixture
        // fails here instead of being patched in the wrong place.
        const qsizetype spid = at + anchors.size() + 26 * shape;
        QCOMPARE(bytes.mid(spid + 1, 3), QByteArray::fromHex("040000"));
        bytes[spid + 1] = 0x70;
    }
    const ReadResult result = readWordBinary(bytes);
    QVERIFY2(result, qPrintable(result.detail));
    // Compared with the text-boxes row of the fixture test, the anchoring paragraphs keep their
    // text, while all box text moves after After in its original order.
    QCOMPARE(visible(rangeText(result.content)),
        visible("Before the boxes\rAnchor one \rAnchor two  tail\rCell A \tCell B\rAfter\rBox one\rBox two\r"
                "second line\rBox in cell\r"));
}

void WordBinaryReaderTest::readDeletedTextBox_leavesItsTextOut()
{
    // Turn the special-character mark of the anchors (sprmCFSpec) into a tracked deletion.
    QByteArray bytes = fixture(QStringLiteral("doc_textbox.doc"));
    const QByteArray anchorProperties = QByteArray::fromHex("036a00000000550801");
    QVERIFY(bytes.contains(anchorProperties));
    // Only the byte 0x55 differs between the two patterns; replace rewrites every match, and the
    // check above makes sure there is at least one.
    bytes.replace(anchorProperties, QByteArray::fromHex("036a00000000000801"));
    const ReadResult result = readWordBinary(bytes);
    QVERIFY2(result, qPrintable(result.detail));
    // All box text, the box in the cell included, is gone, while the anchoring paragraphs and the
    // table row remain.
    QCOMPARE(visible(rangeText(result.content)),
        visible("Before the boxes\rAnchor one \rAnchor two  tail\rCell A \tCell B\rAfter\r"));
}

void WordBinaryReaderTest::readPicture_attachesPngToItsRow()
{
    const ReadResult result = readWordBinary(fixture(QStringLiteral("doc_picture.doc")));
    QVERIFY(result);
    // The three rows are Before, the picture's paragraph and After; only the middle one carries
    // the picture, a 4 by 3 PNG.
    QCOMPARE(result.content.rows.size(), 3);
    QVERIFY(result.content.rows[0].pictures.isEmpty());
    QCOMPARE(result.content.rows[1].pictures.size(), 1);
    const platform::Picture &picture = result.content.rows[1].pictures.first();
    QCOMPARE(picture.mimeType, QStringLiteral("image/png"));
    QCOMPARE(picture.width, 4);
    QCOMPARE(picture.height, 3);
    // PNG data always begins with the byte 0x89 followed by PNG.
    QVERIFY(picture.data.startsWith("\x89PNG"));
}

void WordBinaryReaderTest::formatNumber_givesLabelText_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("nfc");
    QTest::addColumn<QString>("expected");
    QTest::newRow("roman 1994") << 1994 << 2 << "mcmxciv";
    QTest::newRow("upper roman 3999") << 3999 << 1 << "MMMCMXCIX";
    // Values outside a format's range fall back to digits: 4000 for roman, and 0 for letters
    // below.
    QTest::newRow("roman past its range") << 4000 << 1 << "4000";
    QTest::newRow("letter 26") << 26 << 4 << "z";
    // 27 is one past z, so the letter starts over at A and doubles.
    QTest::newRow("letter 27 doubles") << 27 << 3 << "AA";
    QTest::newRow("letter 0") << 0 << 4 << "0";
    QTest::newRow("ordinal 2") << 2 << 5 << "2nd";
    QTest::newRow("ordinal 12") << 12 << 5 << "12th";
    // 23 ends in 3 but not in 13, so it takes rd, while 12 takes th.
    QTest::newRow("ordinal 23") << 23 << 5 << "23rd";
    QTest::newRow("leading zero") << 7 << 22 << "07";
    QTest::newRow("leading zero, two digits") << 12 << 22 << "12";
    QTest::newRow("bullet") << 3 << 23 << "";
    QTest::newRow("none") << 3 << 255 << "";
    // Numbers in words come back as digits only.
    QTest::newRow("number in words, given as digits") << 3 << 6 << "3";
}

void WordBinaryReaderTest::formatNumber_givesLabelText()
{
    QFETCH(int, value);
    QFETCH(int, nfc);
    QFETCH(QString, expected);
    QCOMPARE(WordBinaryLists::formatNumber(value, nfc), expected);
}

void WordBinaryReaderTest::readBrokenFile_failsWithDetail_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ReadStatus>("status");
    QTest::addColumn<QString>("detail");
    QTest::newRow("FAT loop") << fixture("cfb_fat_loop.doc") << ReadStatus::Damaged
                              << "sector chain of stream 'WordDocument' loops at sector";
    QTest::newRow("sector beyond the FAT")
        << fixture("cfb_sector_out_of_range.doc") << ReadStatus::Damaged << "points at sector 16777200";
    QTest::newRow("sector shift") << fixture("cfb_bad_shift.doc") << ReadStatus::Damaged
                                  << "sector shift 10, expected 9 or 12";
    QTest::newRow("directory cycle") << fixture("cfb_dir_cycle.doc") << ReadStatus::Damaged
                                     << "directory tree loops at entry";
    QTest::newRow("FAT count") << fixture("cfb_fat_count.doc") << ReadStatus::Damaged
                               << "header names 5000 allocation-table sectors";
    // An empty expected detail matches any message, so only the non-empty check in the test
    // applies to this row.
    QTest::newRow("truncated") << fixture("doc_truncated.doc") << ReadStatus::Damaged << "";
    QTest::newRow("encrypted") << fixture("doc_encrypted.doc") << ReadStatus::Encrypted << "password-protected";
    QTest::newRow("encrypted OOXML") << fixture("cfb_encrypted_ooxml.cfb") << ReadStatus::Encrypted
                                     << "password-protected";
    QTest::newRow("Word 2") << fixture("doc_word2.doc") << ReadStatus::Unsupported << "older than Word 6.0";
    QTest::newRow("piece running backwards after the main text")
        << fixture("doc_piece_backwards.doc") << ReadStatus::Damaged
        << "piece 2 ends at character 12, not after its "
           "start 19";
    QTest::newRow("no table stream") << fixture("doc_no_table.doc") << ReadStatus::Unsupported
                                     << "no table stream '1Table'";
    QTest::newRow("other compound file") << fixture("cfb_not_word.cfb") << ReadStatus::Unsupported
                                         << "not a Word document";
    QTest::newRow("not a compound file") << fixture("rtf_common.rtf") << ReadStatus::Unsupported
                                         << "not a compound file";
    QTest::newRow("empty") << QByteArray() << ReadStatus::Unsupported << "not a compound file";
}

void WordBinaryReaderTest::readBrokenFile_failsWithDetail()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ReadStatus, status);
    QFETCH(QString, detail);
    // Only the empty row may carry a null array, so a row whose fixture came back null cannot pass
    // through the not-a-compound-file failure that the last rows expect.
    QVERIFY(!bytes.isNull() || QTest::currentDataTag() == QByteArray("empty"));
    const ReadResult result = readWordBinary(bytes);
    QCOMPARE(result.status, status);
    QVERIFY2(result.detail.contains(detail), qPrintable(result.detail));
    // Every failure must explain itself, including rows whose expected part is empty.
    QVERIFY(!result.detail.isEmpty());
}

void WordBinaryReaderTest::readEveryPrefix_neverCrashes_data()
{
    QTest::addColumn<QString>("file");
    for (const char *name : { "doc_common.doc", "doc_picture.doc", "doc_fields.doc", "doc_word6_cyrillic.doc" })
        QTest::newRow(name) << name;
}

void WordBinaryReaderTest::readEveryPrefix_neverCrashes()
{
    QFETCH(QString, file);
    const QByteArray bytes = fixture(file);
    QVERIFY(!bytes.isEmpty());
    // At most about 2,000 prefixes per file; the step keeps the run short.
    const qsizetype step = qMax<qsizetype>(1, bytes.size() / 2000);
    for (qsizetype length = 0; length < bytes.size(); length += step) {
        // Lengths start at 0, so the empty prefix is read too; the whole file is never among them.
        const ReadResult result = readWordBinary(bytes.first(length));
        if (result)
            QVERIFY(rangeText(result.content).size() <= bytes.size());
        else
            QVERIFY(!result.detail.isEmpty());
    }
}

void WordBinaryReaderTest::readMutatedBytes_neverCrashes_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("common") << "doc_common.doc";
    QTest::newRow("picture") << "doc_picture.doc";
    QTest::newRow("Word 95 fast-saved") << "doc_word95_fastsaved.doc";
    QTest::newRow("lists") << "doc_lists.doc";
    QTest::newRow("byte-built lists") << "doc_list_override.doc";
    QTest::newRow("text boxes in a group") << "doc_textbox_group.doc";
    QTest::newRow("Word 6 paragraph numbers") << "doc_word6_numbers.doc";
}

void WordBinaryReaderTest::readMutatedBytes_neverCrashes()
{
    QFETCH(QString, file);
    const QByteArray good = fixture(file);
    QVERIFY(!good.isEmpty());
    // The fixed seed makes every run mutate the same bytes, so a failing round can be repeated.
    QRandomGenerator random(20240607);
    for (int round = 0; round < 1500; ++round) {
        QByteArray bytes = good;
        // One to four bytes change per round, each at a random position; a later change in the
        // same round may overwrite an earlier one.
        const int changes = 1 + random.bounded(4);
        for (int i = 0; i < changes; ++i) {
            const qsizetype at = random.bounded(bytes.size());
            // Half the changes write an extreme value, which hits sizes and sector numbers hardest.
            bytes[at] = static_cast<char>(random.bounded(2) ? random.bounded(256) : 0xFF);
        }
        const ReadResult result = readWordBinary(bytes);
        // Either outcome passes; a failure only has to say why.
        QVERIFY(result || !result.detail.isEmpty());
    }
}

QTEST_GUILESS_MAIN(WordBinaryReaderTest)
#include "WordBinaryReaderTest.moc"
