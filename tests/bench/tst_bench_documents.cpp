/*
 * Drives an external Python generator of benchmark documents and reads its output through the Word
 * automation server. The tests check that each format opens with its text, table and picture, and
 * that equal arguments give byte-equal files while another seed changes them. They also check that
 * the requested text size is met and that an unknown format is refused. WordSession owns a
 * ClassRegistry with the Word server registered, and walks Application, Documents.Open and the
 * document's Range, optionally copying through Selection. initTestCase generates the shared set of
 * fifteen documents that later tests read or compare against.
 */
#include "automation/ClassRegistry.h"
#include "platform/Content.h"
#include "servers/word/WordServer.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the generator; returns its error output when it fails.
QString generate(const QString &folder, const QStringList &options)
{
    // Runs python3 with the script path first, then the options, then the target folder; a
    // timeout, a crash or a nonzero exit all count as failure, reported as the error output plus
    // the process's error text.
    QProcess process;
    process.start(QStringLiteral("python3"),
        QStringList { QStringLiteral(PARAGRID_BENCH_DIR "/make_documents.py") } + options + QStringList { folder });
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAllStandardError()) + process.errorString();
    return QString();
}

// Maps each regular file, by name, to the SHA-256 of its bytes; subfolders are not entered and
// files that fail to open are left out, so two folders compare equal only with the same names
// holding the same contents.
QMap<QString, QByteArray> digests(const QString &folder)
{
    QMap<QString, QByteArray> result;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            result.insert(name, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return result;
}

class WordSession final
{
public:
    // Each session has its own registry, so separate sessions share no running objects.
    WordSession() { servers::word::registerWordServer(m_registry); }

    // Opens the document through the server; `copy` also puts its whole story on the clipboard.
    QString text(const QString &path, bool copy = false)
    {
        // A new application object per call, revoked again by the Quit at the end.
        const automation::ObjectPtr word = m_registry.createObject(QStringLiteral("Word.Application"));
        const automation::ObjectPtr document
            = word->get(QStringLiteral("Documents")).toObject()->call(QStringLiteral("Open"), { path }).toObject();
        // The text is read through the default member of the range that Range returns.
        const QString text = document->call(QStringLiteral("Range")).toObject()->get(QString()).toString();
        if (copy) {
            // "wholestory" in lowercase relies on member names ignoring case; the selection is
            // fetched again for Copy.
            word->get(QStringLiteral("Selection")).toObject()->call(QStringLiteral("wholestory"));
            word->get(QStringLiteral("Selection")).toObject()->call(QStringLiteral("Copy"));
        }
        document->call(QStringLiteral("Close"));
        word->call(QStringLiteral("Quit"));
        return text;
    }

private:
    automation::ClassRegistry m_registry;
};

} // namespace

class TestBenchDocuments final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void documents_openWithTheirTextTableAndPicture_data();
    void documents_openWithTheirTextTableAndPicture();
    void sameArguments_sameBytes();
    void textSize_followsTheRequest();
    void badFormat_refused();

private:
    QTemporaryDir m_dir;
    QString m_set;
};

void TestBenchDocuments::initTestCase()
{
    // A failure here fails the whole test case, since every later test reads this set.
    QVERIFY(m_dir.isValid());
    m_set = m_dir.filePath(QStringLiteral("set"));
    // Formats in turn; every fifth document has a table, the tenth a picture.
    const QString failure = generate(m_set,
        { QStringLiteral("--count"), QStringLiteral("15"), QStringLiteral("--formats"),
            QStringLiteral("docx,odt,rtf,doc"), QStringLiteral("--text-kb"), QStringLiteral("1"),
            QStringLiteral("--tables"), QStringLiteral("--pictures") });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestBenchDocuments::documents_openWithTheirTextTableAndPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ownText"); // .doc files are copies of fixtures
    QTest::addColumn<bool>("table");
    QTest::addColumn<bool>("picture");
    QTest::newRow("docx") << "doc00001.docx" << true << false << false;
    QTest::newRow("odt") << "doc00002.odt" << true << false << false;
    QTest::newRow("rtf") << "doc00003.rtf" << true << false << false;
    QTest::newRow("doc") << "doc00004.doc" << false << false << false;
    QTest::newRow("docx with table") << "doc00005.docx" << true << true << false;
    QTest::newRow("odt with table and picture") << "doc00010.odt" << true << true << true;
    QTest::newRow("rtf with table") << "doc00015.rtf" << true << true << false;
}

void TestBenchDocuments::documents_openWithTheirTextTableAndPicture()
{
    QFETCH(QString, name);
    QFETCH(bool, ownText);
    QFETCH(bool, table);
    QFETCH(bool, picture);
    const QString path = QDir(m_set).filePath(name);
    QVERIFY2(QFile::exists(path), qPrintable(path));

    WordSession word;
    const QString text = word.text(path, true);
    QVERIFY(!text.isEmpty());
    if (ownText) {
        // Characters three to seven of a name such as "doc00005.docx" are "00005", giving 5, so
        // the text must start with "Document 5" and a carriage return.
        const int number = name.mid(3, 5).toInt();
        QVERIFY2(text.startsWith(QStringLiteral("Document %1\r").arg(number)), qPrintable(text.left(40)));
        // Table rows are their cells joined by tabs.
        QCOMPARE(text.contains(u'\t'), table);
    }
    // The copy made above is read back in the program's own content format, and the pictures of
    // all rows are summed.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    const auto content = platform::decodeContent(data->data(QString::fromLatin1(platform::kContentMimeType)));
    QVERIFY(content);
    int pictures = 0;
    for (const platform::ContentRow &row : content->rows)
        pictures += static_cast<int>(row.pictures.size());
    // Documents copied from fixtures are only checked for opening and copying, not for their
    // picture count.
    if (ownText)
        QCOMPARE(pictures, picture ? 1 : 0);
}

void TestBenchDocuments::sameArguments_sameBytes()
{
    const QString again = m_dir.filePath(QStringLiteral("again"));
    const QString failure = generate(again,
        { QStringLiteral("--count"), QStringLiteral("15"), QStringLiteral("--formats"),
            QStringLiteral("docx,odt,rtf,doc"), QStringLiteral("--text-kb"), QStringLiteral("1"),
            QStringLiteral("--tables"), QStringLiteral("--pictures") });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const auto first = digests(m_set);
    // The same arguments in another folder must reproduce all fifteen files byte for byte.
    QCOMPARE(first.size(), 15);
    QCOMPARE(digests(again), first);

    const QString otherSeed = m_dir.filePath(QStringLiteral("seed2"));
    QVERIFY(generate(otherSeed,
        { QStringLiteral("--count"), QStringLiteral("1"), QStringLiteral("--seed"), QStringLiteral("2"),
            QStringLiteral("--text-kb"), QStringLiteral("1") })
                .isEmpty());
    // With seed 2 the first document must differ from the one made without a --seed option.
    QVERIFY(digests(otherSeed).value(QStringLiteral("doc00001.docx")) != first.value(QStringLiteral("doc00001.docx")));
}

void TestBenchDocuments::textSize_followsTheRequest()
{
    const QString folder = m_dir.filePath(QStringLiteral("sized"));
    QVERIFY(generate(folder,
        { QStringLiteral("--count"), QStringLiteral("2"), QStringLiteral("--formats"), QStringLiteral("docx,rtf"),
            QStringLiteral("--text-kb"), QStringLiteral("20") })
                .isEmpty());
    WordSession word;
    for (const QString &name : { QStringLiteral("doc00001.docx"), QStringLiteral("doc00002.rtf") }) {
        const qsizetype bytes = word.text(QDir(folder).filePath(name)).toUtf8().size();
        // 20 KB of requested text means at least 20 × 1024 = 20480 UTF-8 bytes and fewer than 21 ×
        // 1024 = 21504.
        QVERIFY2(bytes >= 20 * 1024 && bytes < 21 * 1024, qPrintable(QStringLiteral("%1: %2").arg(name).arg(bytes)));
    }
}

void TestBenchDocuments::badFormat_refused()
{
    QVERIFY(!generate(m_dir.filePath(QStringLiteral("bad")), { QStringLiteral("--formats"), QStringLiteral("pdf") })
                 .isEmpty());
    // A refused run must leave no output folder behind.
    QVERIFY(!QDir(m_dir.filePath(QStringLiteral("bad"))).exists());
}

// QTEST_MAIN rather than the guiless form provides the GUI application that the clipboard needs.
QTEST_MAIN(TestBenchDocuments)
#include "tst_bench_documents.moc"
