/*
 * Checks OpenDocument text reading. Zipped .odt fixtures are opened with ZipPackage and read with
 * readOdt, and their list labels must appear in the listed rows. Flat .fodt XML goes through
 * readFlatOdt, where tracked deletions must drop out of the text. One case compares that result
 * with readOoxml on the matching .docx. The other traces deletions across paragraphs, cells and a
 * range left open.
 */
#include "word/ContentText.h"
#include "servers/word/odf/OdtReader.h"
#include "servers/word/ooxml/OoxmlReader.h"
#include "servers/word/package/ZipPackage.h"

#include <QTest>

using namespace servers::word;
using namespace wordbinary_test;

class OdtReaderTest final : public QObject
{
    Q_OBJECT

private slots:
    void readFixture_givesRowsInOrder_data();
    void readFixture_givesRowsInOrder();
    void deletedRange_givesTheRowsOfTheSameDocx();
    void deletedRange_overParagraphsCellsAndUnclosed();
};

void OdtReaderTest::readFixture_givesRowsInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("rows");
    // "1.2." shows a level that also displays its parent's number.
    QTest::newRow("written by hand") << "fidelity/odtlist.odt"
                                     << QStringList {
                                            "1. meadow yarrow", // outline numbering
                                            "1.2. anchor harbour", // display-levels
                                            "c) quiver glacier",
                                            "(ii) cedar dune trellis", // prefix and suffix
                                            "d) thistle lantern quiver", // continue-numbering
                                            "IV. harbour prairie cobalt", // start-value of the level
                                            "7. timber ember cinder", // start-value of the item
                                            "9.2. prairie copper quiver",
                                            "1. nectar meadow bramble", // a new list restarts
                                            "1. prairie rivulet summit",
                                            "3. pebble prairie vessel", // continue-list past another list
                                            "orchard ember sorrel", // bullets give nothing
                                            "2. meadow quartz",
                                        };
    QTest::newRow("soft hyphens give nothing")
        << "fidelity/shy.odt" << QStringList { "summit hollow basalt harbour wicker timber harbour." };
    // Labels here carry prefix and suffix text, such as "Step 3:" and a zero-padded "02.",
    // alongside letters and roman numerals.
    QTest::newRow("saved by LibreOffice from a .docx")
        << "fidelity/list.odt"
        << QStringList { "3. rivulet basalt yarrow", "i. rivulet beacon", "4. ledger timber tundra",
               "1. juniper trellis saddle", "1.2.1. sorrel velvet trellis", "(B) cedar cinder nectar",
               "Step 3: violet umber lagoon", "02. falcon bramble bramble", "c. lagoon lagoon violet",
               "E. meadow quartz juniper" };
}

void OdtReaderTest::readFixture_givesRowsInOrder()
{
    QFETCH(QString, name);
    QFETCH(QStringList, rows);
    const QByteArray bytes = fixture(name); // the package reads from it
    // open() must succeed before readOdt can find the package's parts.
    ZipPackage package(bytes);
    QVERIFY(package.open());
    const ReadResult read = readOdt(package, false);
    QVERIFY2(read, qPrintable(read.detail));
    const QString missing = missingRows(read.content, rows);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

void OdtReaderTest::deletedRange_givesTheRowsOfTheSameDocx()
{
    // LibreOffice's flat file of the .docx marks its deletions as ranges in the body.
    QByteArray flat = fixture("fidelity/revision.fodt");
    const ReadResult odf = readFlatOdt(flat, false);
    QVERIFY2(odf, qPrintable(odf.detail));
    const QByteArray bytes = fixture("fidelity/revision.docx");
    ZipPackage package(bytes);
    QVERIFY(package.open());
    const ReadResult docx = readOoxml(package, false);
    QVERIFY2(docx, qPrintable(docx.detail));
    // Both texts pass through visible(), so the flat file's deletions must leave the same rows as
    // the .docx reading.
    QCOMPARE(visible(rangeText(odf.content)), visible(rangeText(docx.content)));
}

void OdtReaderTest::deletedRange_overParagraphsCellsAndUnclosed()
{
    // The tracked-changes list marks d1 to d4 as deletions and i1 as an insertion. The
    // change-start and change-end markers in the body are matched to that list by change-id.
    QByteArray flat = R"(<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0">
<office:body><office:text><text:tracked-changes>
 <text:changed-region text:id="d1"><text:deletion/></text:changed-region>
 <text:changed-region text:id="d2"><text:deletion/></text:changed-region>
 <text:changed-region text:id="d3"><text:deletion/></text:changed-region>
 <text:changed-region text:id="d4"><text:deletion/></text:changed-region>
 <text:changed-region text:id="i1"><text:insertion/></text:changed-region>
</text:tracked-changes>
<text:p>cedar <text:change-start text:change-id="d1"/>gone<text:s/>too</text:p>
<text:p>still gone<text:change-end text:change-id="d1"/>basalt <text:change-start text:change-id="i1"/>added<text:change-end text:change-id="i1"/></text:p>
<table:table><table:table-row>
 <table:table-cell><text:p>ember <text:change-start text:change-id="d2"/>out</text:p></table:table-cell>
 <table:table-cell><text:p>out<text:change-end text:change-id="d2"/> quartz</text:p></table:table-cell>
</table:table-row></table:table>
<text:p>willow <text:change-start text:change-id="d3"/>cut off</text:p>
<text:p>lagoon<text:change-start text:change-id="d4"/></text:p>
<text:p>whole</text:p><text:change-end text:change-id="d4"/>
<text:p>hollow</text:p>
</office:text></office:body></office:document>)";
    const ReadResult read = readFlatOdt(flat, false);
    QVERIFY2(read, qPrintable(read.detail));
    // The deleted paragraph end joins two paragraphs; cells stay apart; an insertion is kept; a
    // deletion without an end stops at its paragraph's end; a paragraph wholly deleted
    // is gone, end and all.
    QCOMPARE(visible(rangeText(read.content)),
        QStringLiteral("cedar basalt added\\rember \\tquartz\\rwillow \\rlagoonhollow\\r"));
}

QTEST_GUILESS_MAIN(OdtReaderTest)
#include "OdtReaderTest.moc"
