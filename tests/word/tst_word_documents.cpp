/*
 * Opens fixture documents of every format the server reads and checks the text it reports through
 * Range. The later tests exercise the object model: member names in any letter case, ranges by
 * position, Close and Quit. They also check the errors given for a closed document, a copy without
 * a clipboard and a selection without a document. Those tests each build their own ClassRegistry,
 * register the Word server on it and create a Word.Application object from it.
 */
#include "WordTestSupport.h"

#include "automation/AutomationError.h"
#include "servers/word/reader/FileReader.h"

#include <QFile>
#include <QTest>

using automation::AutomationError;
using automation::ObjectPtr;

namespace {

// The text the common fixture must give in every format: each paragraph and table row ends in \r,
// and cells are separated by \t.
const QString kCommonText
    = QStringLiteral("Alpha beta, gamma\rПривет мир 你好 مرحبا\rA1\tB1\tC1\rA2\tB2\tC2\rLast line\r");

} // namespace

class TestWordDocuments final : public QObject
{
    Q_OBJECT

private slots:
    void openFixture_givesItsText_data();
    void openFixture_givesItsText();
    void sameContent_sameTextInEveryFormat_data();
    void sameContent_sameTextInEveryFormat();
    void memberNames_anyLetterCase();
    void rangeWithPositions_givesPartOfText();
    void closedDocument_refusesRange();
    void quit_endsTheInstance();
    void copyWithoutGraphicalSession_failsClearly();
    void selectionWithoutDocument_fails();
};

void TestWordDocuments::openFixture_givesItsText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");

    QTest::newRow("paragraphs, runs, tabs, links, controls")
        << "docx_paragraphs.docx"
        << "First paragraph\r\rSplit into runs\tafter tab\r  spaced  \rlink text smart control\rBlock control\rNote "
           "end\r";
    QTest::newRow("table with nested table") << "docx_tables.docx"
                                             << "Before\ra b\tx n1 n2 n3 y\r\tz\rBetween\rsecond\rAfter\r";
    QTest::newRow("pictures leave the text alone") << "docx_picture.docx"
                                                   << "Picture follows\r\rcell\t\rMissing picture\r";
    // Only field results appear, never field codes; a nested field gives its inner and outer
    // results in reading order.
    QTest::newRow("field results only") << "docx_fields.docx"
                                        << "Page 7 of many\rDate: 1.2.2020\rNested: inner outer\r\r";
    // Inserted text is kept; deleted text and the source of a move are dropped, so moved text
    // appears once, where it was moved to.
    QTest::newRow("inserted kept, deleted and moved-from left out") << "docx_revisions.docx"
                                                                    << "Kept inserted end\rmoved here\r";
    // The text box's paragraphs follow the paragraph holding its anchor and appear only once.
    QTest::newRow("text box after its anchor, once") << "docx_textbox.docx"
                                                     << "Anchor continues\rBox text\rBox second\rAfter box\r";
    QTest::newRow("breaks and special characters")
        << "docx_breaks.docx"
        << QStringLiteral("line one\rline two\rline three\rbefore pageafter page\rsym \uF04A no\u2011breaks\r");
    QTest::newRow("main namespace under another prefix") << "docx_prefix.docx"
                                                         << "Other prefix\r";
    QTest::newRow("non-ASCII file name") << "docx_тест.docx"
                                         << "Файл с русским именем\r";
    // An empty file opens without error and gives empty text, not a lone paragraph mark.
    QTest::newRow("empty file") << "misc_empty.docx"
                                << "";
    QTest::newRow("odt features")
        << "odt_features.odt"
        << QStringLiteral("Heading\ra   b\tc\rnext line wrapped\rspan link after\ritem one\ritem two\rSpaces")
            + QString(256, u' ') + QStringLiteral("|\rwide\tr\rx in1 in2\t\t\rAnchor text\rFrame text\rEnd\r");
    QTest::newRow("utf-8 with BOM") << "txt_utf8_bom.txt"
                                    << "Ünïcode line\rsecond\r";
    QTest::newRow("utf-16 LE") << "txt_utf16le.txt"
                               << "Привет\rworld\r";
    QTest::newRow("utf-16 BE") << "txt_utf16be.txt"
                               << "你好\rworld\r";
    QTest::newRow("windows-1252") << "txt_cp1252.txt"
                                  << "café – “quoted” €5\r";
    // Each of CR, LF and CRLF ends exactly one line, so CRLF does not give two marks; the empty
    // line after "crlf" is a real blank line in the file.
    QTest::newRow("CR, LF, CRLF") << "txt_line_ends.txt"
                                  << "cr\rlf\rcrlf\r\rlast\r";
    // Legacy code pages without a byte-order mark, recognised by their bytes.
    for (const char *name : { "text_cp1251.txt", "text_sjis.txt", "text_latin1.txt" }) {
        // The expected text for each legacy file is read while the rows are built, with \n turned
        // into \r to match the paragraph marks.
        QFile expected(QStringLiteral(PARAGRID_TEST_DATA "/fidelity/expected/%1.txt").arg(QLatin1String(name)));
        QVERIFY(expected.open(QIODevice::ReadOnly));
        QTest::newRow(name) << QStringLiteral("fidelity/") + QLatin1String(name)
                            << QString::fromUtf8(expected.readAll()).replace(u'\n', u'\r');
    }
}

void TestWordDocuments::openFixture_givesItsText()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QCOMPARE(readThroughServer(fixture(file.toUtf8().constData())), text);
}

void TestWordDocuments::sameContent_sameTextInEveryFormat_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("docx") << "docx_common.docx";
    // A DOCX file with a .doc name must give the same text as the real DOCX, so the format follows
    // the bytes, not the file extension.
    QTest::newRow("docx named .doc") << "misc_docx_named.doc";
    QTest::newRow("odt") << "odt_common.odt";
    QTest::newRow("txt") << "txt_common.txt";
    QTest::newRow("doc") << "doc_common.doc";
    QTest::newRow("rtf") << "rtf_common.rtf";
}

void TestWordDocuments::sameContent_sameTextInEveryFormat()
{
    QFETCH(QString, file);
    QCOMPARE(readThroughServer(fixture(file.toUtf8().constData())), kCommonText);
}

void TestWordDocuments::memberNames_anyLetterCase()
{
    automation::ClassRegistry registry;
    servers::word::registerWordServer(registry);
    // Class names also ignore letter case: lower-case "word.application" still creates the
    // instance.
    const ObjectPtr word = registry.createObject(QStringLiteral("word.application"));
    // An empty member name reads the object's default property: the application's name here, and
    // the text on Range and Content below.
    QCOMPARE(word->get(QString()).toString(), QStringLiteral("Microsoft Word"));
    const ObjectPtr documents = word->get(QStringLiteral("DOCUMENTS")).toObject();
    const ObjectPtr document = documents->call(QStringLiteral("open"), { fixture("docx_common.docx") }).toObject();
    QCOMPARE(documents->get(QStringLiteral("count")).toInt(), 1);
    // Item counts from 1, so item 1 is the only open document.
    QCOMPARE(documents->call(QStringLiteral("item"), { 1 }).toObject(), document);
    QCOMPARE(document->get(QStringLiteral("RANGE")).toObject()->get(QStringLiteral("text")).toString(), kCommonText);
    QCOMPARE(document->get(QStringLiteral("content")).toObject()->get(QString()).toString(), kCommonText);
    QCOMPARE(document->get(QStringLiteral("name")).toString(), QStringLiteral("docx_common.docx"));
    // Close takes its optional arguments as missing.
    document->call(QStringLiteral("close"), { automation::Variant::missing(), automation::Variant::missing() });
    // Closing takes the document out of the collection, so Count drops from 1 to 0.
    QCOMPARE(documents->get(QStringLiteral("Count")).toInt(), 0);
    // An unknown member name throws AutomationError rather than giving an empty value.
    QVERIFY_THROWS_EXCEPTION(AutomationError, document->get(QStringLiteral("Bogus")));
}

void TestWordDocuments::rangeWithPositions_givesPartOfText()
{
    automation::ClassRegistry registry;
    servers::word::registerWordServer(registry);
    const ObjectPtr word = registry.createObject(QStringLiteral("Word.Application"));
    const ObjectPtr document = word->get(QStringLiteral("Documents"))
                                   .toObject()
                                   ->call(QStringLiteral("Open"), { fixture("docx_common.docx") })
                                   .toObject();
    // Range takes character offsets with the end excluded, so 0 to 5 gives "Alpha".
    QCOMPARE(document->call(QStringLiteral("Range"), { 0, 5 }).toObject()->get(QString()).toString(),
        QStringLiteral("Alpha"));
    // An end beyond the text is cut to its length, so 6 to 1000 gives everything from offset 6.
    QCOMPARE(
        document->call(QStringLiteral("Range"), { 6, 1000 }).toObject()->get(QString()).toString(), kCommonText.mid(6));
    QVERIFY_THROWS_EXCEPTION(AutomationError, document->call(QStringLiteral("Range"), { -1, 2 }));
}

void TestWordDocuments::closedDocument_refusesRange()
{
    automation::ClassRegistry registry;
    servers::word::registerWordServer(registry);
    const ObjectPtr word = registry.createObject(QStringLiteral("Word.Application"));
    const ObjectPtr document = word->get(QStringLiteral("Documents"))
                                   .toObject()
                                   ->call(QStringLiteral("Open"), { fixture("txt_common.txt") })
                                   .toObject();
    // The document object stays reachable after Close, but every later Range request must fail
    // with a message saying it has been closed.
    document->call(QStringLiteral("Close"));
    try {
        document->get(QStringLiteral("Range"));
        QFAIL("a closed document gave its range");
    } catch (const AutomationError &error) {
        QVERIFY2(error.description().contains(QStringLiteral("has been closed")), qPrintable(error.description()));
    }
}

void TestWordDocuments::quit_endsTheInstance()
{
    automation::ClassRegistry registry;
    servers::word::registerWordServer(registry);
    const ObjectPtr word = registry.createObject(QStringLiteral("Word.Application"));
    const ObjectPtr document = word->get(QStringLiteral("Documents"))
                                   .toObject()
                                   ->call(QStringLiteral("Open"), { fixture("txt_common.txt") })
                                   .toObject();
    // runningCount gives the live instances of the class, and Quit must bring it from 1 to 0.
    QCOMPARE(registry.runningCount(QStringLiteral("Word.Application")), 1);
    word->call(QStringLiteral("Quit"));
    QCOMPARE(registry.runningCount(QStringLiteral("Word.Application")), 0);
    // Quitting closes what was open.
    QVERIFY_THROWS_EXCEPTION(AutomationError, document->get(QStringLiteral("Range")));
}

void TestWordDocuments::copyWithoutGraphicalSession_failsClearly()
{
    // QTEST_GUILESS_MAIN starts no GUI application, so Copy has no clipboard; its error must say
    // so and name the document.
    automation::ClassRegistry registry;
    servers::word::registerWordServer(registry);
    const ObjectPtr word = registry.createObject(QStringLiteral("Word.Application"));
    word->get(QStringLiteral("Documents")).toObject()->call(QStringLiteral("Open"), { fixture("docx_common.docx") });
    const ObjectPtr selection = word->get(QStringLiteral("Selection")).toObject();
    selection->call(QStringLiteral("wholestory"));
    try {
        selection->call(QStringLiteral("Copy"));
        QFAIL("copied without a clipboard");
    } catch (const AutomationError &error) {
        QVERIFY2(error.description().contains(QStringLiteral("clipboard")), qPrintable(error.description()));
        QVERIFY2(error.description().contains(QStringLiteral("docx_common.docx")), qPrintable(error.description()));
    }
}

void TestWordDocuments::selectionWithoutDocument_fails()
{
    automation::ClassRegistry registry;
    servers::word::registerWordServer(registry);
    const ObjectPtr word = registry.createObject(QStringLiteral("Word.Application"));
    const ObjectPtr selection = word->get(QStringLiteral("Selection")).toObject();
    // WholeStory needs an open document to select, so it throws while none is open.
    QVERIFY_THROWS_EXCEPTION(AutomationError, selection->call(QStringLiteral("WholeStory")));
    word->get(QStringLiteral("Documents")).toObject()->call(QStringLiteral("Open"), { fixture("txt_common.txt") });
    // Copy before anything was selected copies nothing, and says so.
    QVERIFY_THROWS_EXCEPTION(AutomationError, selection->call(QStringLiteral("Copy")));
}

QTEST_GUILESS_MAIN(TestWordDocuments)
#include "tst_word_documents.moc"
