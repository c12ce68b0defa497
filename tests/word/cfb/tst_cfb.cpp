/*
 * Builds compound files byte by byte in memory and checks how CfbFile, CfbHeader with CfbDifat,
 * and CfbAllocationTable read them. wellFormed() lays out one file with a FAT sector, a directory,
 * a mini FAT and a mini stream holding "Small", plus nine regular sectors holding "Big". Each
 * Change damages one field of that file or cuts it short. The tests check that opening, or reading
 * one stream, fails with the expected ReadStatus and a detail naming the problem. Separate tests
 * follow a DIFAT that continues past the header and walk the chains of a hand-written allocation
 * table.
 */
#include "servers/word/cfb/CfbAllocationTable.h"
#include "servers/word/cfb/CfbDifat.h"
#include "servers/word/cfb/CfbFile.h"

#include <QTest>

#include <vector>

using namespace servers::word;

// Lets ReadStatus serve as a column type in the data-driven rows.
Q_DECLARE_METATYPE(servers::word::ReadStatus)

namespace {

constexpr quint32 kEnd = cfb::kEndOfChain;
constexpr quint32 kFree = cfb::kFreeSector;
// 512-byte sectors, matching the sector shift of 9 written into every header.
constexpr qint64 kSector = 512;

// Little-endian: the low byte goes first, at the offset itself.
void put16(QByteArray &bytes, qint64 at, quint16 value)
{
    for (int i = 0; i < 2; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

void put32(QByteArray &bytes, qint64 at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A compound file of 512-byte sectors whose header fields are all valid; the sectors are zero.
QByteArray emptyFile(int sectors, quint32 fatSectors)
{
    // One header sector plus the given sectors, so sector n starts at (n + 1) × 512 as sectorAt
    // computes.
    QByteArray bytes((sectors + 1) * kSector, '\0');
    // The eight leading bytes; the "no signature" case zeroes the first of them.
    bytes.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    put16(bytes, 0x1A, 3);
    // The byte order field; the "byte order" case shows that 0xFEFF is refused.
    put16(bytes, 0x1C, 0xFFFE);
    // Sector shift 9 gives 2^9 = 512-byte sectors, and mini sector shift 6 (next line) gives 2^6 =
    // 64-byte mini sectors.
    put16(bytes, 0x1E, 9);
    put16(bytes, 0x20, 6);
    // FAT sector count, followed at 0x30 by the first directory sector, which is sector 1 here.
    put32(bytes, 0x2C, fatSectors);
    put32(bytes, 0x30, 1);
    // The "mini stream cutoff" case shows 4,096 is accepted and 4,095 refused.
    put32(bytes, 0x38, 4096);
    // No mini FAT (0x3C) and no DIFAT sector (0x44) until a test sets them.
    put32(bytes, 0x3C, kEnd);
    put32(bytes, 0x44, kEnd);
    // Every header DIFAT slot starts free; each test fills the slots it uses.
    for (int i = 0; i < cfb::kHeaderDifatEntries; ++i)
        put32(bytes, 0x4C + 4 * i, kFree);
    return bytes;
}

// The header takes the first 512 bytes, so sector 0 begins at byte 512.
qint64 sectorAt(quint32 sector)
{
    return (sector + 1) * kSector;
}

// Bytes cycle through 61 values from seed. Since 61 divides neither 64 nor 512, a sector or mini
// sector read at the wrong place differs from the expected data.
QByteArray pattern(int size, char seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + i % 61);
    return bytes;
}

const QByteArray kSmall = pattern(100, 'a'); // two mini sectors
// 4,600 bytes need nine 512-byte sectors: eight full ones and 504 bytes in the last.
const QByteArray kBig = pattern(4600, 'A'); // nine sectors

// Where the structures of wellFormed() lie.
constexpr quint32 kFatSector = 0;
constexpr quint32 kDirectorySector = 1;
constexpr quint32 kMiniFatSector = 2;
constexpr quint32 kMiniStreamSector = 3;
constexpr quint32 kBigStart = 4;
// Directory entries are 128 bytes each, four to a 512-byte sector.
qint64 entryAt(int entry)
{
    return sectorAt(kDirectorySector) + 128 * entry;
}

// Writes the entry's UTF-16 name, its byte length including the terminator (2 × (size + 1)), its
// type, start sector and size. The three links at 0x44, 0x48 and 0x4C are set to kNoStream.
void putEntry(QByteArray &bytes, int entry, const QString &name, quint8 type, quint32 start, quint32 size)
{
    const qint64 at = entryAt(entry);
    for (int i = 0; i < name.size(); ++i)
        put16(bytes, at + 2 * i, name[i].unicode());
    put16(bytes, at + 0x40, static_cast<quint16>(2 * (name.size() + 1)));
    // Type 5 marks the root storage and 2 a stream, as used below; the "entry 0 not the root" case
    // writes 1 here.
    bytes[at + 0x42] = static_cast<char>(type);
    put32(bytes, at + 0x44, cfb::kNoStream);
    put32(bytes, at + 0x48, cfb::kNoStream);
    put32(bytes, at + 0x4C, cfb::kNoStream);
    put32(bytes, at + 0x74, start);
    put32(bytes, at + 0x78, size);
}

// A root storage holding "Small" (in the mini stream) and "Big" (in regular sectors), "Big" being
// the right sibling of "Small" in the root's tree.
QByteArray wellFormed()
{
    // Thirteen sectors, numbered 0 to 12. One FAT sector is named in the first header DIFAT slot,
    // and a one-sector mini FAT starts at sector 2.
    QByteArray bytes = emptyFile(13, 1);
    put32(bytes, 0x4C, kFatSector);
    put32(bytes, 0x3C, kMiniFatSector);
    put32(bytes, 0x40, 1);

    const qint64 fat = sectorAt(kFatSector);
    // 128 four-byte entries fill the FAT sector, and all of them start free.
    for (int i = 0; i < 128; ++i)
        put32(bytes, fat + 4 * i, kFree);
    // Sector 0 is marked as a FAT sector. The directory, mini FAT and mini stream each take a
    // single sector that ends its own chain.
    put32(bytes, fat + 4 * kFatSector, cfb::kFatSector);
    put32(bytes, fat + 4 * kDirectorySector, kEnd);
    put32(bytes, fat + 4 * kMiniFatSector, kEnd);
    put32(bytes, fat + 4 * kMiniStreamSector, kEnd);
    // Big's chain runs from sector 4 through 12, each sector naming the next, nine sectors in all.
    for (quint32 s = kBigStart; s < kBigStart + 8; ++s)
        put32(bytes, fat + 4 * s, s + 1);
    put32(bytes, fat + 4 * (kBigStart + 8), kEnd);

    const qint64 miniFat = sectorAt(kMiniFatSector);
    for (int i = 0; i < 128; ++i)
        put32(bytes, miniFat + 4 * i, kFree);
    // Small's mini chain: mini sector 0, then 1, then the end.
    put32(bytes, miniFat, 1);
    put32(bytes, miniFat + 4, kEnd);

    // The root's start and size describe the mini stream: sector 3, 128 bytes, room for two
    // 64-byte mini sectors.
    putEntry(bytes, 0, QStringLiteral("Root Entry"), 5, kMiniStreamSector, 128);
    putEntry(bytes, 1, QStringLiteral("Small"), 2, 0, static_cast<quint32>(kSmall.size()));
    putEntry(bytes, 2, QStringLiteral("Big"), 2, kBigStart, static_cast<quint32>(kBig.size()));
    put32(bytes, entryAt(0) + 0x4C, 1); // root's child
    put32(bytes, entryAt(1) + 0x48, 2); // right sibling

    // Small is placed at mini sector 0 of the mini stream and Big from sector 4 on; every other
    // byte stays zero.
    bytes.replace(sectorAt(kMiniStreamSector), kSmall.size(), kSmall);
    bytes.replace(sectorAt(kBigStart), kBig.size(), kBig);
    return bytes;
}

// One change to wellFormed(): a 32-bit value at an offset (width 2 or 1 for smaller fields), or a
// cut to that many bytes when width is 0.
struct Change
{
    qint64 at;
    int width;
    quint32 value;
};

// Applies one Change to a fresh wellFormed() file, so each row damages exactly one thing.
QByteArray changed(const Change &change)
{
    QByteArray bytes = wellFormed();
    if (change.width == 0)
        bytes.truncate(change.at);
    else if (change.width == 1)
        bytes[change.at] = static_cast<char>(change.value);
    else if (change.width == 2)
        put16(bytes, change.at, static_cast<quint16>(change.value));
    else
        put32(bytes, change.at, change.value);
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(Change)

class TestCfb final : public QObject
{
    Q_OBJECT

private slots:
    void wellFormed_readsEveryStream();
    void brokenStructure_failsWithDetail_data();
    void brokenStructure_failsWithDetail();
    void brokenStream_failsWithDetail_data();
    void brokenStream_failsWithDetail();
    void difat_continuesPastTheHeader_data();
    void difat_continuesPastTheHeader();
    void allocationChain_data();
    void allocationChain();
};

void TestCfb::wellFormed_readsEveryStream()
{
    CfbError error;
    const auto file = CfbFile::open(wellFormed(), error);
    QVERIFY2(file, qPrintable(error.detail));
    // Names match without regard to case: "small" and "BIG" find "Small" and "Big".
    QCOMPARE(file->readStream(QStringLiteral("small"), error), kSmall);
    QCOMPARE(file->readStream(QStringLiteral("BIG"), error), kBig);
    // The root entry is a storage, so it does not count as a stream.
    QVERIFY(!file->hasStream(QStringLiteral("Root Entry")));
    // A missing name gives an empty result and a detail that quotes the name.
    QVERIFY(!file->readStream(QStringLiteral("Missing"), error));
    QVERIFY(error.detail.contains(QLatin1String("no stream 'Missing'")));
}

// Whatever is wrong in the header, the DIFAT, the FAT or the directory, the file does not open.
void TestCfb::brokenStructure_failsWithDetail_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<ReadStatus>("status");
    QTest::addColumn<QString>("detail");
    const auto damaged = ReadStatus::Damaged;
    // Header
    QTest::newRow("no signature") << Change { 0, 1, 0 } << ReadStatus::Unsupported << "signature";
    // 300 bytes cannot hold the 512-byte header.
    QTest::newRow("header cut short") << Change { 300, 0, 0 } << damaged << "cut short: 300 bytes";
    QTest::newRow("byte order") << Change { 0x1C, 2, 0xFEFF } << damaged << "byte order mark 0xfeff";
    QTest::newRow("sector shift") << Change { 0x1E, 2, 10 } << damaged << "sector shift 10";
    QTest::newRow("mini sector shift") << Change { 0x20, 2, 7 } << damaged << "mini sector shift 7";
    QTest::newRow("mini stream cutoff") << Change { 0x38, 4, 4095 } << damaged << "mini stream cutoff 4095";
    QTest::newRow("no FAT sectors") << Change { 0x2C, 4, 0 } << damaged << "names 0 allocation-table sectors";
    // Fourteen FAT sectors cannot fit in a file of 13 sectors.
    QTest::newRow("more FAT sectors than the file") << Change { 0x2C, 4, 14 } << damaged << "the file holds 13";
    // Sector 13 is one past the last sector, 12.
    QTest::newRow("directory outside") << Change { 0x30, 4, 13 } << damaged << "first directory sector 13";
    QTest::newRow("mini FAT outside") << Change { 0x3C, 4, 13 } << damaged << "mini allocation table";
    // A count of 14 mini FAT sectors exceeds the 13 the file holds.
    QTest::newRow("mini FAT count too large") << Change { 0x40, 4, 14 } << damaged << "mini allocation table";
    QTest::newRow("DIFAT outside") << Change { 0x44, 4, 13 } << damaged << "DIFAT";
    // DIFAT in the header
    QTest::newRow("FAT sector outside") << Change { 0x4C, 4, 13 } << damaged << "allocation-table sector 13";
    // With a count of 2, the second header DIFAT slot is read. Its free marker, 0xFFFFFFFF =
    // 4294967295, is then taken as a sector number outside the file.
    QTest::newRow("FAT sector missing") << Change { 0x2C, 4, 2 } << damaged << "sector 4294967295 lies outside";
    // FAT, through the directory's chain
    QTest::newRow("directory chain loops") << Change { sectorAt(kFatSector) + 4 * kDirectorySector, 4,
        kDirectorySector } << damaged << "the directory loops at sector 1";
    QTest::newRow("directory chain leaves the file")
        << Change { sectorAt(kFatSector) + 4 * kDirectorySector, 4, 200 } << damaged << "points at sector 200";
    // Directory
    QTest::newRow("entry 0 not the root") << Change { entryAt(0) + 0x42, 1, 1 } << damaged << "not the root storage";
    // 512 / 128 = 4 entries, so entry 9 lies outside the directory.
    QTest::newRow("child outside the directory")
        << Change { entryAt(0) + 0x4C, 4, 9 } << damaged << "points at entry 9, the directory holds 4";
    // Big's link at 0x44 points back to Small, whose right sibling is Big, which closes a loop.
    QTest::newRow("sibling loops") << Change { entryAt(2) + 0x44, 4, 1 } << damaged << "loops at entry 1";
    QTest::newRow("child back to the root") << Change { entryAt(0) + 0x4C, 4, 0 } << damaged << "loops at entry 0";
    // The mini stream (the root's chain) and the mini FAT's chain
    QTest::newRow("mini stream larger than the file")
        << Change { entryAt(0) + 0x78, 4, 100000 } << damaged << "the mini stream declares 100000 bytes";
    // 1,024 bytes of mini stream need two 512-byte sectors, but the chain from sector 3 ends after
    // one.
    QTest::newRow("mini stream chain ends early")
        << Change { entryAt(0) + 0x78, 4, 1024 } << damaged << "the mini stream ends after 1 sectors, expected 2";
    // Two mini FAT sectors are declared, but the chain from sector 2 ends after one.
    QTest::newRow("mini FAT chain shorter than its count")
        << Change { 0x40, 4, 2 } << damaged << "mini allocation table ends after 1 sectors, expected 2";
}

void TestCfb::brokenStructure_failsWithDetail()
{
    QFETCH(Change, change);
    QFETCH(ReadStatus, status);
    QFETCH(QString, detail);
    CfbError error;
    // Opening must fail, with the status and detail left in error.
    QVERIFY(!CfbFile::open(changed(change), error));
    QCOMPARE(error.status, status);
    QVERIFY2(error.detail.contains(detail), qPrintable(error.detail));
}

// The file opens; reading one stream fails, the other streams still read.
void TestCfb::brokenStream_failsWithDetail_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("stream");
    QTest::addColumn<QString>("detail");
    const qint64 fat = sectorAt(kFatSector);
    const qint64 miniFat = sectorAt(kMiniFatSector);
    // Mini sector 0 points at mini sector 2, but the root's 128 bytes hold only mini sectors 0 and
    // 1.
    QTest::newRow("mini chain past the mini stream") << Change { miniFat, 4, 2 } << "Small"
                                                     << "points at sector 2, beyond the 2 sectors";
    QTest::newRow("mini chain loops") << Change { miniFat, 4, 0 } << "Small"
                                      << "loops at sector 0";
    // Ending the mini chain at sector 0 leaves one 64-byte mini sector for Small's 100 bytes.
    QTest::newRow("mini chain ends early") << Change { miniFat, 4, kEnd } << "Small"
                                           << "ends after 1 sectors";
    // Ending the chain at sector 7 leaves sectors 4 to 7: four of the nine needed.
    QTest::newRow("chain ends early") << Change { fat + 4 * (kBigStart + 3), 4, kEnd } << "Big"
                                      << "ends after 4 sectors, expected 9";
    // Sector 7 pointing back at sector 4 makes the chain revisit its start.
    QTest::newRow("chain loops") << Change { fat + 4 * (kBigStart + 3), 4, kBigStart } << "Big"
                                 << "loops at sector 4";
    QTest::newRow("stream larger than the file") << Change { entryAt(2) + 0x78, 4, 1u << 20 } << "Big"
                                                 << "declares 1048576 bytes";
    // Cutting the file 100 bytes into sector 12 leaves Big's last sector short of the 504 bytes it
    // needs.
    QTest::newRow("last sector cut short") << Change { sectorAt(kBigStart + 8) + 100, 0, 0 } << "Big"
                                           << "cut short at sector 12";
}

void TestCfb::brokenStream_failsWithDetail()
{
    QFETCH(Change, change);
    QFETCH(QString, stream);
    QFETCH(QString, detail);
    CfbError error;
    const auto file = CfbFile::open(changed(change), error);
    QVERIFY2(file, qPrintable(error.detail));
    QVERIFY(!file->readStream(stream, error));
    QCOMPARE(error.status, ReadStatus::Damaged);
    QVERIFY2(error.detail.contains(detail), qPrintable(error.detail));
    // The other stream must still read, so one damaged stream does not spoil the whole file.
    const QString other = stream == QLatin1String("Big") ? QStringLiteral("Small") : QStringLiteral("Big");
    QVERIFY(file->readStream(other, error));
}

// 240 allocation-table sectors: 109 named in the header, the rest in DIFAT sectors of 127 entries
// and a link each. Sector numbers are taken as written; duplicates do no harm here.
void TestCfb::difat_continuesPastTheHeader_data()
{
    QTest::addColumn<quint32>("secondDifatLink"); // what the first DIFAT sector names next
    QTest::addColumn<quint32>("difatCount");
    QTest::addColumn<quint32>("lastEntry"); // the last FAT sector number in the second DIFAT sector
    QTest::addColumn<QString>("detail"); // empty: read
    QTest::newRow("two DIFAT sectors") << 201u << 2u << 7u << QString();
    // 250 is past the last sector, 244.
    QTest::newRow("entry outside the file") << 201u << 2u << 250u << "allocation-table sector 250";
    // Linking sector 200 to itself closes a loop.
    QTest::newRow("chain loops") << 200u << 2u << 7u << "DIFAT chain loops at sector 200";
    // With a count of 1, following the link on to sector 201 is reported as a loop.
    QTest::newRow("longer than its count") << 201u << 1u << 7u << "DIFAT chain loops at sector 201";
    // The first DIFAT sector ends the chain while the count asks for two.
    QTest::newRow("chain ends early") << kEnd << 2u << 7u << "DIFAT chain ends";
}

void TestCfb::difat_continuesPastTheHeader()
{
    QFETCH(quint32, secondDifatLink);
    QFETCH(quint32, difatCount);
    QFETCH(quint32, lastEntry);
    QFETCH(QString, detail);
    constexpr quint32 kFatSectors = 240;
    // 245 sectors exist, numbered 0 to 244. The DIFAT starts at sector 200, and the header slots
    // name sectors 0 to 108.
    QByteArray bytes = emptyFile(245, kFatSectors);
    put32(bytes, 0x44, 200);
    put32(bytes, 0x48, difatCount);
    std::vector<quint32> expected;
    for (int i = 0; i < cfb::kHeaderDifatEntries; ++i) {
        put32(bytes, 0x4C + 4 * i, static_cast<quint32>(i));
        expected.push_back(static_cast<quint32>(i));
    }
    // The first DIFAT sector's 127 entries repeat 0 to 6, and its last slot links to the next
    // DIFAT sector.
    for (int i = 0; i < 127; ++i) {
        put32(bytes, sectorAt(200) + 4 * i, static_cast<quint32>(i % 7));
        expected.push_back(static_cast<quint32>(i % 7));
    }
    put32(bytes, sectorAt(200) + 4 * 127, secondDifatLink);
    // 240 − 109 − 127 = 4 entries go into sector 201: 0, 1, 2 and lastEntry.
    const auto rest = static_cast<int>(kFatSectors - expected.size());
    for (int i = 0; i < rest; ++i) {
        const quint32 sector = i + 1 == rest ? lastEntry : static_cast<quint32>(i % 5);
        put32(bytes, sectorAt(201) + 4 * i, sector);
        expected.push_back(sector);
    }
    // Sector 201's link ends the DIFAT chain.
    put32(bytes, sectorAt(201) + 4 * 127, kEnd);

    CfbError error;
    // The header is parsed first; fatSectors then follows the DIFAT that the header describes.
    const ByteSpan span(bytes);
    const auto header = CfbHeader::parse(span, error);
    QVERIFY2(header, qPrintable(error.detail));
    const auto sectors = CfbDifat::fatSectors(span, *header, error);
    if (detail.isEmpty()) {
        QVERIFY2(sectors, qPrintable(error.detail));
        // All 240 sector numbers must come back in order: the header slots first, then each DIFAT
        // sector's entries.
        QCOMPARE(*sectors, expected);
    } else {
        QVERIFY(!sectors);
        QVERIFY2(error.detail.contains(detail), qPrintable(error.detail));
    }
}

// The FAT and the mini FAT share their chain walk: the sectors in order, or why not.
void TestCfb::allocationChain_data()
{
    QTest::addColumn<quint32>("start");
    QTest::addColumn<quint32>("wanted");
    QTest::addColumn<std::vector<quint32>>("sectors");
    QTest::addColumn<QString>("detail");
    // The table below: 0 -> 3 -> 1 -> end; 2 -> 2; 4 -> 6, which is in the table but not among the
    // 6 sectors that exist; 5 -> 0x1000.
    QTest::newRow("whole chain") << 0u << 0u << std::vector<quint32> { 0, 3, 1 } << QString();
    // wanted 2 stops after two sectors although the chain goes on; wanted 0 takes the whole chain.
    QTest::newRow("as many as wanted") << 0u << 2u << std::vector<quint32> { 0, 3 } << QString();
    // Starting at the end marker gives an empty chain rather than an error.
    QTest::newRow("empty chain") << kEnd << 0u << std::vector<quint32> {} << QString();
    QTest::newRow("ends before wanted") << 0u << 4u << std::vector<quint32> {} << "ends after 3 sectors, expected 4";
    QTest::newRow("points at itself") << 2u << 0u << std::vector<quint32> {} << "loops at sector 2";
    // Sector 4 names 6, which the table lists but which lies past the six sectors, 0 to 5, that
    // exist.
    QTest::newRow("past the sectors that exist") << 4u << 0u << std::vector<quint32> {} << "points at sector 6";
    // 0x1000 = 4096 lies past the table's eight entries.
    QTest::newRow("past the table") << 5u << 0u << std::vector<quint32> {} << "points at sector 4096";
    QTest::newRow("start outside") << kFree << 0u << std::vector<quint32> {} << "points at sector 4294967295";
}

void TestCfb::allocationChain()
{
    QFETCH(quint32, start);
    QFETCH(quint32, wanted);
    QFETCH(std::vector<quint32>, sectors);
    QFETCH(QString, detail);
    // Eight table entries but only six existing sectors, so a chain must stay below 6 even where
    // the table goes further.
    const CfbAllocationTable table({ 3, kEnd, 2, 1, 6, 0x1000, kEnd, kEnd }, 6);
    CfbError error;
    const auto chain = table.chain(start, wanted, QStringLiteral("the test"), error);
    if (detail.isEmpty()) {
        QVERIFY2(chain, qPrintable(error.detail));
        QCOMPARE(*chain, sectors);
    } else {
        QVERIFY(!chain);
        QVERIFY2(error.detail.contains(detail), qPrintable(error.detail));
    }
}

QTEST_GUILESS_MAIN(TestCfb)
#include "tst_cfb.moc"
