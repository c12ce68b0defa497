// Documents read ahead on worker threads must read exactly as documents read when they are opened,
// whatever happens to their files in between, and a cleared window leaves no thread working.
#include "automation/AutomationError.h"
#include "automation/ClassRegistry.h"
#include "servers/word/ReadAhead.h"
#include "servers/word/reader/FileReader.h"
#include "servers/word/WordServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using servers::word::ReadAhead;

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(PARAGRID_TEST_DATA "/") + name;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Opens each document as the import run does, telling the read-ahead of the documents to come
// first as the hosts do; gives each document's text, or the error it failed with.
QStringList openAll(const QStringList &paths, std::shared_ptr<ReadAhead> readAhead)
{
    automation::ClassRegistry registry;
    servers::word::registerWordServer(registry, readAhead);
    QStringList outcomes;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (readAhead)
            readAhead->expect(paths.mid(i, readAhead->lookAhead()));
        const automation::ObjectPtr word = registry.createObject(QStringLiteral("Word.Application"));
        try {
            const automation::ObjectPtr document = word->get(QStringLiteral("Documents"))
                                                       .toObject()
                                                       ->call(QStringLiteral("Open"), { paths.at(i) })
                                                       .toObject();
            outcomes << document->get(QStringLiteral("Range")).toObject()->get(QString()).toString();
        } catch (const automation::AutomationError &error) {
            outcomes << QStringLiteral("error: ") + error.description();
        }
        word->call(QStringLiteral("Quit"));
    }
    if (readAhead)
        readAhead->clear();
    return outcomes;
}

// Files changed a moment ago are not trusted by their times; these files are to be.
void letTimesSettle()
{
    QTest::qSleep(80);
}

// What the document reads as when opened now, without anything read ahead.
QString readNow(const QString &path)
{
    return openAll({ path }, nullptr).constFirst();
}

} // namespace

class TestReadAhead final : public QObject
{
    Q_OBJECT

private slots:
    void anyWorkerCount_sameTextsErrorsAndOrder();
    void fileChangedAfterReadAhead_readsAsItIsNow_data();
    void fileChangedAfterReadAhead_readsAsItIsNow();
    void clear_leavesNoWorkerBusyAndNothingToTake();
    void byteLimit_stopsReadingUntilTaken();
};

void TestReadAhead::anyWorkerCount_sameTextsErrorsAndOrder()
{
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("missing.docx"));
    const QString common = fixture(QStringLiteral("docx_common.docx"));
    // Every format, damaged documents, a folder, a missing file and the same file listed again, in a
    // list longer than the window so that it slides.
    const QStringList paths { common, fixture(QStringLiteral("odt_common.odt")),
        fixture(QStringLiteral("doc_common.doc")), fixture(QStringLiteral("docx_truncated.docx")), missing,
        fixture(QStringLiteral("rtf_common.rtf")), folder.path(), common, fixture(QStringLiteral("doc_truncated.doc")),
        fixture(QStringLiteral("txt_common.txt")), common, fixture(QStringLiteral("docx_bomb.docx")),
        fixture(QStringLiteral("wpd_wp6.wpd")), fixture(QStringLiteral("wps_windows.wps")),
        fixture(QStringLiteral("wpd_wp42_named.doc")) };
    const QStringList expected = openAll(paths, nullptr);
    QVERIFY(expected.at(3).startsWith(QLatin1String("error: ")));
    QVERIFY(expected.at(4).startsWith(QLatin1String("error: ")));
    for (const int workers : { 0, 1, 3 }) {
        for (const int window : { 2, 16 }) {
            const auto readAhead = std::make_shared<ReadAhead>(workers, ReadAhead::Limits { .documents = window });
            QCOMPARE(openAll(paths, readAhead), expected);
            QCOMPARE(readAhead->busyWorkers(), 0);
        }
    }
}

enum class Change { None, Rewritten, RewrittenTimeKept, Grown, ReplacedByRename, Removed, MadeAFolder, MadeUnreadable };

void TestReadAhead::fileChangedAfterReadAhead_readsAsItIsNow_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("unchanged") << Change::None;
    QTest::newRow("rewritten") << Change::Rewritten;
    QTest::newRow("rewritten, same size and modification time") << Change::RewrittenTimeKept;
    QTest::newRow("grown") << Change::Grown;
    QTest::newRow("replaced by a rename") << Change::ReplacedByRename;
    QTest::newRow("removed") << Change::Removed;
    QTest::newRow("made a folder") << Change::MadeAFolder;
    QTest::newRow("made unreadable") << Change::MadeUnreadable;
}

void TestReadAhead::fileChangedAfterReadAhead_readsAsItIsNow()
{
    QFETCH(Change, change);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("letter.rtf"));
    const QByteArray name = QFile::encodeName(path);
    writeFile(path, "{\\rtf1 first version\\par}");
    letTimesSettle();
    const QString before = readNow(path);

    const auto readAhead = std::make_shared<ReadAhead>(1);
    readAhead->expect({ path });
    readAhead->waitUntilSettled();

    struct stat old;
    QCOMPARE(::stat(name.constData(), &old), 0);
    switch (change) {
    case Change::None: break;
    case Change::Rewritten: writeFile(path, "{\\rtf1 other version\\par}"); break;
    case Change::RewrittenTimeKept: {
        writeFile(path, "{\\rtf1 other version\\par}");
        const timespec times[2] = { old.st_atim, old.st_mtim };
        QCOMPARE(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
        break;
    }
    case Change::Grown: writeFile(path, "{\\rtf1 first version\\par and a second line\\par}"); break;
    case Change::ReplacedByRename: {
        const QString other = folder.filePath(QStringLiteral("other.rtf"));
        writeFile(other, "{\\rtf1 first version\\par}");
        QCOMPARE(std::rename(QFile::encodeName(other).constData(), name.constData()), 0);
        break;
    }
    case Change::Removed: QVERIFY(QFile::remove(path)); break;
    case Change::MadeAFolder:
        QVERIFY(QFile::remove(path) && QDir(folder.path()).mkdir(QStringLiteral("letter.rtf")));
        break;
    case Change::MadeUnreadable: QCOMPARE(::chmod(name.constData(), 0), 0); break;
    }
    // Whatever the change, the document reads as it would without anything read ahead.
    const QString now = readNow(path);
    QCOMPARE(openAll({ path }, readAhead), QStringList { now });
    // Read ahead and used only when unchanged.
    QCOMPARE(readAhead->served(), qint64(change == Change::None ? 1 : 0));
    if (change == Change::None)
        QCOMPARE(now, before);
    if (change == Change::Rewritten || change == Change::RewrittenTimeKept || change == Change::Grown)
        QVERIFY(now != before);
    if (change == Change::Removed || change == Change::MadeAFolder)
        QVERIFY(now.startsWith(QLatin1String("error: ")));
}

void TestReadAhead::clear_leavesNoWorkerBusyAndNothingToTake()
{
    QTemporaryDir folder;
    QByteArray text = "{\\rtf1 ";
    for (int i = 0; i < 20000; ++i)
        text += "A line of text that the reader has to decode, " + QByteArray::number(i) + "\\par\n";
    text += "}";
    QStringList paths;
    for (int i = 0; i < 24; ++i) {
        paths << folder.filePath(QStringLiteral("doc%1.rtf").arg(i));
        writeFile(paths.last(), text);
    }
    letTimesSettle();
    const auto readAhead = std::make_shared<ReadAhead>(3, ReadAhead::Limits { .documents = 24 });
    readAhead->expect(paths);
    readAhead->clear();
    QCOMPARE(readAhead->busyWorkers(), 0);
    for (const QString &path : paths)
        QVERIFY(!readAhead->take(path));
    // Its destructor ends workers in the middle of reading too.
    readAhead->expect(paths);
}

void TestReadAhead::byteLimit_stopsReadingUntilTaken()
{
    QTemporaryDir folder;
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        paths << folder.filePath(QStringLiteral("doc%1.rtf").arg(i));
        writeFile(paths.last(), "{\\rtf1 " + QByteArray(1000, 'x') + "}");
    }
    letTimesSettle();
    // One document's text passes the limit: the next is read only once that one is taken.
    const auto readAhead = std::make_shared<ReadAhead>(1, ReadAhead::Limits { .documents = 6, .bytes = 100 });
    readAhead->expect(paths);
    readAhead->waitUntilSettled();
    QCOMPARE(readAhead->prepared(), 1);
    QVERIFY(readAhead->take(paths.at(0)));
    readAhead->waitUntilSettled();
    QCOMPARE(readAhead->prepared(), 1);
    QVERIFY(readAhead->take(paths.at(1)));
}

QTEST_GUILESS_MAIN(TestReadAhead)
#include "tst_read_ahead.moc"
