/*
 * Reads each listed .docx fixture through ZipPackage and readOoxml, then checks that every
 * expected row shows up in the content the reader returns. The data function pairs a fixture path
 * with the rows it must produce, and QtTest runs the test function once per data row, fetching
 * both columns by name. Rows hold list and heading labels as the reader should render them, with
 * plain text where no label is expected.
 */
#include "word/ContentText.h"
#include "servers/word/ooxml/OoxmlReader.h"
#include "servers/word/package/ZipPackage.h"

#include <QTest>

using namespace servers::word;
using namespace wordbinary_test;

class OoxmlReaderTest final : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this first to build the table of fixtures and expected rows; the slot below then
    // runs once for each row it adds.
    void readFixture_givesRowsInOrder_data();
    void readFixture_givesRowsInOrder();
};

void OoxmlReaderTest::readFixture_givesRowsInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("rows");
    // Each string is one paragraph as read: the rendered label, if any, then its text. Rows like
    // "3." after "1.", and "4." after an unnumbered paragraph, need list counters kept across
    // paragraphs.
    QTest::newRow("list labels") << "fidelity/list.docx"
                                 << QStringList {
                                        "1. willow quiver hollow",
                                        "3. rivulet basalt yarrow",
                                        "a) quiver timber",
                                        "i. rivulet beacon",
                                        "Interruption: Dune tundra prairie pigment.",
                                        "4. ledger timber tundra", // continued after the interruption
                                        "1. juniper trellis saddle", // a new instance with a start override
                                        "1.2.1. sorrel velvet trellis",
                                        "2.1. rivulet violet basalt",
                                        "II. rivulet summit cedar",
                                        "(B) cedar cinder nectar",
                                        "Step 3: violet umber lagoon",
                                        "02. falcon bramble bramble",
                                        "beacon dune copper", // bullets give nothing
                                        "lagoon sorrel\t3) zephyr basalt 4) falcon basalt",
                                        "c. lagoon lagoon violet", // through a style based on a numbered one
                                        "umber beacon orchard", // list 0 on a numbered style
                                        "E. meadow quartz juniper", // a level defined again in the instance
                                        "XCIX prairie ledger yarrow",
                                        "II.c. yarrow rivulet canyon", // begins at the second level
                                        "III cinder meadow quartz",
                                    };
    QTest::newRow("every body, in order")
        << "fidelity/body.docx"
        << QStringList { "Ridge ember pebble sorrel cobalt.", "Yarrow cedar orchard pebble timber prairie beacon." };
    QTest::newRow("document with macros")
        << "fidelity/macro.docm" << QStringList { "Thistle summit velvet lagoon tundra quiver." };
    QTest::newRow("soft hyphens give nothing")
        << "fidelity/shy.docx" << QStringList { "summit hollow basalt harbour wicker timber harbour." };
    QTest::newRow("heading numbers through the heading styles")
        << "fidelity/heading.docx"
        << QStringList { "1. yarrow velvet", "1.1. glacier wicker", "1.2.1 canyon juniper", "2. willow glacier",
               "3. thistle harbour" };
}

void OoxmlReaderTest::readFixture_givesRowsInOrder()
{
    QFETCH(QString, name);
    QFETCH(QStringList, rows);
    // ZipPackage is built on these bytes, so they are held in a named local for the whole test.
    const QByteArray bytes = fixture(name); // the package reads from it
    ZipPackage package(bytes);
    // The package is opened before readOoxml reads any part from it.
    QVERIFY(package.open());
    const ReadResult read = readOoxml(package, false);
    // A failed read makes the check false, and its detail becomes the failure message.
    QVERIFY2(read, qPrintable(read.detail));
    // missingRows reports the expected rows it cannot find in the content; an empty string means
    // every row was found.
    const QString missing = missingRows(read.content, rows);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

QTEST_GUILESS_MAIN(OoxmlReaderTest)
#include "OoxmlReaderTest.moc"
