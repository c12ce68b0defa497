/*
 * Checks that the word reader refuses broken or hostile inputs with a specific status and a
 * readable reason, both when called directly and through the automation server. initTestCase
 * builds special filesystem objects in one temporary directory: a named pipe, dangling and looping
 * symbolic links, and a sparse 600 MiB file. The data rows point at these by path, so they must
 * exist before the tests run. The other tests check how control characters in a path are printed,
 * the text length cap, and every truncated prefix of valid documents.
 */
#include "WordTestSupport.h"

#include "automation/AutomationError.h"
#include "servers/word/reader/FileReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using servers::word::ReadStatus;

// Registers ReadStatus as a metatype so the QTest data table can hold it as a column type.
Q_DECLARE_METATYPE(servers::word::ReadStatus)

class TestWordHostile final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unreadableFile_failsWithReason_data();
    void unreadableFile_failsWithReason();
    void pathWithControlCharacters_printedOnOneLine();
    void textBeyondCap_failsWithLimit();
    void everyPrefixOfGoodDocument_failsCleanlyOrReads_data();
    void everyPrefixOfGoodDocument_failsCleanlyOrReads();

private:
    // Lives as long as the test object and holds every file the tests create, including the one
    // with control characters in its name.
    QTemporaryDir m_temp;
};

void TestWordHostile::initTestCase()
{
    QVERIFY(m_temp.isValid());
    const QByteArray dir = QFile::encodeName(m_temp.path());
    // A named pipe with no writer; the "pipe" row expects it to be refused as a device, pipe or
    // socket.
    QCOMPARE(::mkfifo((dir + "/pipe.docx").constData(), 0600), 0);
    // The relative target is resolved next to the link, where no such file exists.
    QCOMPARE(::symlink("nowhere.docx", (dir + "/dangling.docx").constData()), 0);
    // Together with the next link this forms a two-link cycle, so resolving either never ends.
    QCOMPARE(::symlink("loop-b.docx", (dir + "/loop-a.docx").constData()), 0);
    QCOMPARE(::symlink("loop-a.docx", (dir + "/loop-b.docx").constData()), 0);
    // A sparse file: huge on paper, nothing on disk.
    QFile huge(m_temp.filePath(QStringLiteral("huge.docx")));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // 600 × 1024 × 1024 = 629145600 bytes, which the "too large" row expects to see reported as
    // "600.0 MiB".
    QVERIFY(huge.resize(600LL * 1024 * 1024));
}

void TestWordHostile::unreadableFile_failsWithReason_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<ReadStatus>("status");
    QTest::addColumn<QString>("reason");

    // Builds paths inside the temporary directory, so rows can name the files made in
    // initTestCase.
    const auto temp = [this](const char *name) { return m_temp.filePath(QString::fromUtf8(name)); };
    QTest::newRow("missing") << temp("absent.docx") << ReadStatus::NotFound << "there is no file at this path";
    // The fixture is a regular file, so appending a component makes a path whose parent is not a
    // folder.
    QTest::newRow("under a file") << fixture("docx_common.docx") + "/inner.docx" << ReadStatus::NotFound
                                  << "a part of the path is not a folder";
    QTest::newRow("folder") << QString::fromUtf8(PARAGRID_TEST_DATA) << ReadStatus::NotReadable << "it is a folder";
    QTest::newRow("device") << "/dev/zero" << ReadStatus::NotReadable << "device, pipe or socket";
    QTest::newRow("pipe") << temp("pipe.docx") << ReadStatus::NotReadable << "device, pipe or socket";
    QTest::newRow("dangling link") << temp("dangling.docx") << ReadStatus::NotFound
                                   << "link to a file that does not exist";
    QTest::newRow("link loop") << temp("loop-a.docx") << ReadStatus::NotReadable << "loop of symbolic links";
    QTest::newRow("too large") << temp("huge.docx") << ReadStatus::TooLarge
                               << "it is too large: the file has 600.0 MiB";
    QTest::newRow("truncated zip") << fixture("docx_truncated.docx") << ReadStatus::Damaged
                                   << "it is damaged: the zip archive is incomplete or broken";
    QTest::newRow("checksum") << fixture("docx_checksum.docx") << ReadStatus::Damaged
                              << "the part \"word/document.xml\" fails its checksum";
    QTest::newRow("size lie") << fixture("docx_lying_size.docx") << ReadStatus::Damaged << "word/document.xml";
    QTest::newRow("overlapping entries") << fixture("docx_overlap.docx") << ReadStatus::Damaged
                                         << "two entries share the same bytes";
    QTest::newRow("duplicate part") << fixture("docx_duplicate.docx") << ReadStatus::Damaged << "twice";
    QTest::newRow("malformed xml") << fixture("docx_badxml.docx") << ReadStatus::Damaged
                                   << "the part \"word/document.xml\" is not well-formed XML";
    QTest::newRow("no body") << fixture("docx_nobody.docx") << ReadStatus::Damaged << "has no document body";
    QTest::newRow("doctype") << fixture("docx_doctype.docx") << ReadStatus::Unsupported << "document type declaration";
    QTest::newRow("expansion ratio") << fixture("docx_bomb.docx") << ReadStatus::LimitExceeded
                                     << "expands more than 100 times";
    QTest::newRow("nesting") << fixture("docx_deep.docx") << ReadStatus::LimitExceeded << "more than 256 levels deep";
    QTest::newRow("workbook") << fixture("docx_workbook.xlsx") << ReadStatus::Unsupported << "spreadsheet workbook";
    QTest::newRow("plain zip") << fixture("misc_archive.zip") << ReadStatus::Unsupported
                               << "zip archive, not a document";
    QTest::newRow("encrypted odt") << fixture("odt_encrypted.odt") << ReadStatus::Encrypted << "password-protected";
    QTest::newRow("ods") << fixture("odt_spreadsheet.ods") << ReadStatus::Unsupported << "not a text document";
    QTest::newRow("program") << fixture("misc_binary.bin") << ReadStatus::Unsupported << "executable program (ELF)";
    QTest::newRow("pdf") << fixture("misc_fake.pdf") << ReadStatus::Unsupported << "PDF";
}

void TestWordHostile::unreadableFile_failsWithReason()
{
    QFETCH(QString, path);
    QFETCH(ReadStatus, status);
    QFETCH(QString, reason);

    // The direct reader must give the exact status, and the server path below must give the
    // message.
    const servers::word::ReadResult read = servers::word::readDocument(path);
    QCOMPARE(read.status, status);
    try {
        readThroughServer(path);
        QFAIL("the document opened");
    } catch (const automation::AutomationError &error) {
        const QString description = error.description();
        // The message must start with the exact prefix and the path as given, followed by a reason
        // containing the expected text.
        QVERIFY2(description.startsWith(QStringLiteral("Cannot open the document \"") + path + "\": "),
            qPrintable(description));
        QVERIFY2(description.contains(reason), qPrintable(description));
    }
}

void TestWordHostile::pathWithControlCharacters_printedOnOneLine()
{
    // Newline and escape are legal in POSIX file names, which lets the test check how they are
    // printed.
    const QString path = m_temp.filePath(QStringLiteral("two\nlines\x1b.docx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The explicit length is needed because the literal has an embedded NUL: 1 + 1 + 6 = 8 bytes.
    file.write("\x01\x00binary", 8);
    file.close();
    try {
        readThroughServer(path);
        QFAIL("binary data opened as a document");
    } catch (const automation::AutomationError &error) {
        QVERIFY2(!error.description().contains(QLatin1Char('\n')), qPrintable(error.description()));
        // The newline must appear as the two characters backslash-n and the escape as \x1b.
        QVERIFY2(
            error.description().contains(QStringLiteral("two\\nlines\\x1b.docx")), qPrintable(error.description()));
    }
}

void TestWordHostile::textBeyondCap_failsWithLimit()
{
    // 1023 letters plus the newline make a 1024-byte line, and all of it is ASCII, so bytes equal
    // characters.
    QByteArray line(1023, 'a');
    line.append('\n');
    // cap / 1024 + 1 lines always pass the cap; with a cap of 1000000 that is 977 lines, or
    // 1000448 characters. The check below uses two lines fewer, which stays at least 1024 under.
    const QByteArray text = line.repeated(servers::word::limits::kMaxTextCharacters / line.size() + 1);
    const servers::word::ReadResult read = servers::word::readDocumentBytes(text);
    QCOMPARE(read.status, ReadStatus::LimitExceeded);
    // The detail must state the cap as a number.
    QVERIFY2(read.detail.contains(QString::number(servers::word::limits::kMaxTextCharacters)), qPrintable(read.detail));
    // Just under the cap reads.
    QVERIFY(
        servers::word::readDocumentBytes(line.repeated(servers::word::limits::kMaxTextCharacters / line.size() - 1)));
}

void TestWordHostile::everyPrefixOfGoodDocument_failsCleanlyOrReads_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("docx") << "docx_common.docx";
    QTest::newRow("docx with pictures") << "docx_picture.docx";
    QTest::newRow("odt") << "odt_features.odt";
}

void TestWordHostile::everyPrefixOfGoodDocument_failsCleanlyOrReads()
{
    QFETCH(QString, file);
    QFile source(fixture(file.toUtf8().constData()));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    const servers::word::ReadResult complete = servers::word::readDocumentBytes(whole);
    // The whole file must read, so its content can serve as the reference that no cut prefix may
    // reproduce.
    QVERIFY(complete);
    // Covers every proper prefix from empty to one byte short, which costs one read per byte of
    // the fixture.
    for (qsizetype length = 0; length < whole.size(); ++length) {
        // The prefix length is the failure message, so any failure names the exact cut point.
        const servers::word::ReadResult read = servers::word::readDocumentBytes(whole.left(length));
        // A cut package is damaged, or (under four bytes, or without its zip magic) plain text.
        if (!read)
            QVERIFY2(!read.detail.isEmpty(), qPrintable(QString::number(length)));
        else
            QVERIFY2(length < 4 || read.content != complete.content, qPrintable(QString::number(length)));
    }
}

// Generates a main function that runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestWordHostile)
#include "tst_word_hostile.moc"
