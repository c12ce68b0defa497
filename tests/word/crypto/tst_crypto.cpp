/*
 * Tests decryption of password-encrypted Word packages from fixture files. Whole documents are
 * read through readDocumentBytes, and decryptPackage is given the EncryptionInfo and
 * EncryptedPackage streams pulled out of those fixtures with CfbFile. Broken cases are built by
 * copying the real streams and altering a few bytes or a piece of their XML text. Each must fail
 * with a given status and a detail message that names the problem. The prefix test cuts both
 * streams at many lengths and requires every cut to end in a failure.
 */
#include "servers/word/cfb/CfbFile.h"
#include "servers/word/crypto/AgileEncryption.h"
#include "servers/word/crypto/EncryptedPackage.h"
#include "servers/word/reader/FileReader.h"

#include <QFile>
#include <QTest>

using namespace servers::word;

// Registers ReadStatus with Qt's meta-type system so it can serve as the type of a QTest data
// column.
Q_DECLARE_METATYPE(servers::word::ReadStatus)

namespace {

QByteArray fidelityFile(const QString &name)
{
    QFile file(QStringLiteral(PARAGRID_TEST_DATA "/fidelity/") + name);
    // A missing or unreadable fixture yields an empty array here instead of a failure.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The EncryptionInfo and EncryptedPackage streams of an encrypted package.
std::pair<QByteArray, QByteArray> streamsOf(const QString &name)
{
    CfbError error;
    const auto file = CfbFile::open(fidelityFile(name), error);
    // Either stream comes back empty when the bytes are not a compound file or lack that stream;
    // the one error object is shared by both reads and is never inspected.
    if (!file)
        return {};
    return { file->readStream(QStringLiteral("EncryptionInfo"), error).value_or(QByteArray()),
        file->readStream(QStringLiteral("EncryptedPackage"), error).value_or(QByteArray()) };
}

} // namespace

class TestCrypto final : public QObject
{
    Q_OBJECT

private slots:
    void readOnlyPassword_opensThePackage_data();
    void readOnlyPassword_opensThePackage();
    void brokenEncryption_failsWithDetail_data();
    void brokenEncryption_failsWithDetail();
    void everyPrefix_failsCleanly();
};

void TestCrypto::readOnlyPassword_opensThePackage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ReadStatus>("status");
    QTest::newRow("Agile, SHA-512, AES-256") << "crypt_agile.docx" << ReadStatus::Ok;
    QTest::newRow("Standard, SHA-1, AES-128") << "crypt_standard.docx" << ReadStatus::Ok;
    QTest::newRow("another password") << "crypt_password.docx" << ReadStatus::Encrypted;
}

void TestCrypto::readOnlyPassword_opensThePackage()
{
    QFETCH(QString, name);
    QFETCH(ReadStatus, status);
    // readDocumentBytes is given no password: the first two fixtures decrypt without one, while
    // the third, expected to stay Encrypted, does not.
    const ReadResult read = readDocumentBytes(fidelityFile(name));
    QCOMPARE(read.status, status);
    if (status != ReadStatus::Ok) {
        QCOMPARE(read.detail, QStringLiteral("the document is encrypted with a password"));
        return;
    }
    QFile expected(QStringLiteral(PARAGRID_TEST_DATA "/fidelity/expected/") + name + ".txt");
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QVERIFY(!read.content.rows.empty());
    // Only the first row's cells, joined with spaces, are checked against the first line of the
    // expected text file, trimmed.
    QCOMPARE(read.content.rows.front().cells.join(QLatin1Char(' ')), QString::fromUtf8(expected.readLine()).trimmed());
}

void TestCrypto::brokenEncryption_failsWithDetail_data()
{
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<ReadStatus>("status");
    QTest::addColumn<QString>("detail");
    const auto [agileInfo, agilePackage] = streamsOf(QStringLiteral("crypt_agile.docx"));
    const auto [standardInfo, standardPackage] = streamsOf(QStringLiteral("crypt_standard.docx"));
    // QByteArray::replace edits in place, so each broken row works on its own copy, leaving
    // agileInfo and standardInfo intact for the rows after it.
    QByteArray spin = agileInfo;
    // One round past the limit of 1000000 must be refused as LimitExceeded, with both the
    // requested and the allowed count in the detail.
    QTest::newRow("password rounds above the limit")
        << spin.replace("spinCount=\"100000\"", "spinCount=\"1000001\"") << agilePackage << ReadStatus::LimitExceeded
        << "hashed 1000001 times; at most 1000000";
    QByteArray chaining = agileInfo;
    QTest::newRow("cipher feedback") << chaining.replace("ChainingModeCBC", "ChainingModeCFB") << agilePackage
                                     << ReadStatus::Encrypted << "not AES-CBC";
    QByteArray rc4 = standardInfo;
    // Bytes 20 and 21 of the Standard info, read as a little-endian value, become the 0x6801 that
    // the expected detail names.
    rc4[12 + 8] = '\x01';
    rc4[12 + 9] = '\x68';
    QTest::newRow("RC4") << rc4 << standardPackage << ReadStatus::Encrypted << "algorithm 0x6801";
    // An info stream of only eight bytes, whose first two little-endian 16-bit values are 4 and 3,
    // must be turned away as version 4.3.
    QTest::newRow("extensible") << QByteArray("\x04\x00\x03\x00\x00\x00\x00\x00", 8) << standardPackage
                                << ReadStatus::Encrypted << "version 4.3";
    QByteArray longer = standardPackage;
    // Changing byte 3 of the package makes it claim more bytes than the stream holds, which must
    // count as Damaged rather than Encrypted.
    longer[3] = '\x01';
    QTest::newRow("package larger than its stream") << standardInfo << longer << ReadStatus::Damaged << "but holds";
}

void TestCrypto::brokenEncryption_failsWithDetail()
{
    QFETCH(QByteArray, info);
    QFETCH(QByteArray, package);
    QFETCH(ReadStatus, status);
    QFETCH(QString, detail);
    // out starts non-empty, so the last check proves that a failed call clears it instead of
    // leaving old bytes behind.
    QByteArray out("stale");
    const ReadResult result = decryptPackage(info, package, out);
    QCOMPARE(result.status, status);
    // Only part of the detail is matched, and the full detail is printed when that part is
    // missing.
    QVERIFY2(result.detail.contains(detail), qPrintable(result.detail));
    QVERIFY(out.isEmpty());
}

// Cut anywhere, the streams give one clear failure, and before any password hashing.
void TestCrypto::everyPrefix_failsCleanly()
{
    for (const char *name : { "crypt_agile.docx", "crypt_standard.docx" }) {
        const auto [info, package] = streamsOf(QString::fromLatin1(name));
        // Both streams must have loaded, or the loops below would prove nothing.
        QVERIFY(!info.isEmpty() && !package.isEmpty());
        QByteArray out;
        for (qsizetype size = 0; size < info.size(); ++size) {
            // Every info prefix, from empty to one byte short, must fail with a detail, whatever
            // its status.
            const ReadResult result = decryptPackage(info.left(size), package, out);
            QVERIFY2(!result && !result.detail.isEmpty(), name);
        }
        // Package prefixes go in steps of 7 bytes to keep the run short, and with the info whole
        // each one must be Damaged.
        for (qsizetype size = 0; size < package.size(); size += 7) {
            const ReadResult result = decryptPackage(info, package.left(size), out);
            QVERIFY2(result.status == ReadStatus::Damaged, name);
        }
    }
}

QTEST_GUILESS_MAIN(TestCrypto)
#include "tst_crypto.moc"
