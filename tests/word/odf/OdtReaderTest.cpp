#include "word/ContentText.h"
#include "servers/word/odf/OdtReader.h"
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
};

void OdtReaderTest::readFixture_givesRowsInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("rows");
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
    ZipPackage package(bytes);
    QVERIFY(package.open());
    const ReadResult read = readOdt(package, false);
    QVERIFY2(read, qPrintable(read.detail));
    const QString missing = missingRows(read.content, rows);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

QTEST_GUILESS_MAIN(OdtReaderTest)
#include "OdtReaderTest.moc"
