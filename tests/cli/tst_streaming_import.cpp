// The batch command writes the text modes while it imports; what it writes must be what the run
// through the window gives for the same documents and options.

#include "sheetwindow/XlsxPackage.h"

#include "automation/ClassRegistry.h"
#include "cli/HeadlessHost.h"
#include "cli/InvisibleWindows.h"
#include "cli/LinePrompts.h"
#include "cli/ResultOutput.h"
#include "cli/StagedRows.h"
#include "cli/StreamingImport.h"
#include "import/Staging.h"
#include "servers/sheet/DelimitedText.h"
#include "import/ImportRun.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/Random.h"
#include "platform/WindowPointer.h"
#include "servers/sheet/SheetServer.h"
#include "servers/word/WordServer.h"
#include "support/FakeClock.h"
#include "support/ScriptedRandom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Opens the path for writing, creating or truncating it; a failed open fails the running test
// through QVERIFY, which returns only from this helper.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every file in the folder with its bytes.
QMap<QString, QByteArray> filesIn(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Only regular files, hidden ones included and subfolders not, keyed by name; because QMap
    // keeps its keys sorted, keys() can be compared between two folders whatever order the listing
    // gives.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(QDir(folder).filePath(name));
        // A file that cannot be opened is left out, so it shows up only as a missing key.
        if (file.open(QIODevice::ReadOnly))
            files.insert(name, file.readAll());
    }
    return files;
}

// Decodes each UTF-8 cell, so rows can be compared as QStringList values and QCOMPARE can print
// them when they differ.
QStringList toStrings(servers::sheet::Utf8Cells cells)
{
    QStringList strings;
    for (const QByteArrayView cell : cells)
        strings.append(QString::fromUtf8(cell));
    return strings;
}

} // namespace

// Checks cli::StagedRows against one pass over joined text, then checks the streaming batch import
// against the run through the window for the same fourteen documents and options.
class StreamingImportTest final : public QObject
{
    Q_OBJECT

private slots:
    void stagedRows_sameAsJoinedText_data();
    // Fed one row per entry of the _data slot; uses no documents and no files.
    void stagedRows_sameAsJoinedText();
    // Runs before any test function and fills m_paths once for every import made by the later
    // tests.
    void initTestCase();
    void sameResultAsTheWindowsRun_data();
    void sameResultAsTheWindowsRun();
    void existingOutput_keepsPermissionsAndLinks();

private:
    // Imports with the run through the window (streaming false) or streaming, into `output`; the
    // error lines go to `errors`.
    cli::OutputResult import(
        bool streaming, const QSet<int> &options, const QString &text1, const QString &output, QString &errors);

    // Holds the written text documents; they live as long as the test object and go when the
    // directory is destroyed.
    QTemporaryDir m_documents;
    // Order after initTestCase: docx_common, odt_common, the five written texts 1 to 5, then
    // doc_common, rtf_table, txt_utf8_bom, txt_line_ends, docx_tables, docx_badxml, and
    // missing.docx last.
    QStringList m_paths;
};

void StreamingImportTest::stagedRows_sameAsJoinedText_data()
{
    // Each row gives pieces that are fed to StagedRows one at a time; their joined text is what a
    // single pass splits.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("delimiter");
    // Joined, this is "a b\rcd e\rf": the line "cd e" starts in the first piece and ends in the
    // second, and "f" has no line end.
    QTest::newRow("line continues") << QStringList { "a b\rc", "d e\r", "", "f" } << " ";
    // Every CR ends one piece and its LF starts the next, so a CR must not end a line before the
    // following piece is seen.
    QTest::newRow("CRLF split") << QStringList { "a\r", "\nb\r", "\r", "\nc\r\r" } << " ";
    // The two-character delimiter is split across pieces twice: "xa" + "by", and "a" + "" + "b"
    // with an empty piece between.
    QTest::newRow("delimiter across") << QStringList { "xa", "by\ra", "", "b" } << "ab";
    // The delimiter is itself CR LF, which makes StagedRows get true as its second argument.
    QTest::newRow("line end in delimiter") << QStringList { "x\r", "\ny\r\n" } << "\r\n";
    // Every piece starts with U+FEFF, not only the first.
    QTest::newRow("byte order marks") << QStringList { QString(QChar(0xFEFF)) + "a\r", QString(QChar(0xFEFF)) + "b" }
                                      << ",";
    // A high surrogate alone in one piece and its low surrogate in the next; a piece converted to
    // UTF-8 on its own would not hold the whole character.
    QTest::newRow("surrogate pair across")
        << QStringList { QString(QChar(0xD83D)), QString(QChar(0xDE00)) + "\r" } << ",";
    QTest::newRow("empty lines at the end") << QStringList { "a\r\r", "\r" } << ",";
}

// Rows are keyed by their row number, so a row that is dropped, repeated or renumbered fails the
// comparison, not only a changed cell.
void StreamingImportTest::stagedRows_sameAsJoinedText()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, delimiter);
    // The same ReplaceDelimiter step is applied to the joined text and to each piece.
    const auto format = [&delimiter](const QString &text) { return importing::ReplaceDelimiter(text, delimiter); };
    using Rows = QMap<qint64, QStringList>;
    Rows expected;
    // The expected rows come from formatting the whole joined text once and splitting it on
    // importing::kSplitMarker in a single call.
    servers::sheet::forEachDelimitedRow(format(texts.join(QString())).toUtf8(), importing::kSplitMarker, 0, true,
        [&expected](qint64 row, servers::sheet::Utf8Cells cells) { expected.insert(row, toStrings(cells)); });
    Rows actual;
    // The second argument is true only when the delimiter holds a CR or LF, as in the "line end in
    // delimiter" row.
    cli::StagedRows rows(format, delimiter.contains(u'\r') || delimiter.contains(u'\n'),
        [&actual](qint64 row, servers::sheet::Utf8Cells cells) { actual.insert(row, toStrings(cells)); });
    for (const QString &text : texts)
        rows.add(text);
    // Without finish the last row stays unreported when it has no line end, as with "f" in "line
    // continues".
    rows.finish();
    QCOMPARE(actual, expected);
}

void StreamingImportTest::initTestCase()
{
    // Every reader, a failure, and texts whose lines and delimiters run across documents.
    const QDir data(QStringLiteral(PARAGRID_TEST_DATA));
    // Covers every reader, plus a docx meant to fail (docx_badxml).
    for (const char *name : { "docx_common.docx", "odt_common.odt", "doc_common.doc", "rtf_table.rtf",
             "txt_utf8_bom.txt", "txt_line_ends.txt", "docx_tables.docx", "docx_badxml.docx" })
        m_paths << data.filePath(QString::fromLatin1(name));
    // Built so that lines and delimiters run across documents: "xa" ending 1 and "b" starting 2
    // make "ab"; 2 ends in CR and 3 starts with LF; 4 begins with a UTF-8 byte order mark.
    const std::pair<const char *, QByteArray> texts[] = {
        { "1-no-end.txt", "x a, b\tc, unfinished xa" },
        { "2-continues.txt", "b rest\r" },
        { "3-lf-first.txt", "\nafter, the CR\r\n\r\n" },
        { "4-bom.txt",
            "\xEF\xBB\xBF"
            "ab inside, 12 ab\r" },
        { "5-tail.txt", "last line, no end" },
    };
    // Index 2 puts the written texts right after docx_common and odt_common, ahead of the other
    // fixture files.
    qsizetype at = 2;
    for (const auto &[name, bytes] : texts) {
        m_paths.insert(at, m_documents.filePath(QString::fromLatin1(name)));
        // Each write uses the slot just inserted; the post-increment moves the next insert one
        // place later, keeping texts 1 to 5 in order.
        writeFile(m_paths.at(at++), bytes);
    }
    m_paths.append(m_documents.filePath(QStringLiteral("missing.docx")));
}

cli::OutputResult StreamingImportTest::import(
    bool streaming, const QSet<int> &options, const QString &text1, const QString &output, QString &errors)
{
    // A new registry and servers on every call, so the window run and the streaming run share no
    // instance or result.
    automation::ClassRegistry registry;
    servers::word::registerWordServer(registry);
    servers::sheet::registerSheetServer(registry, cli::invisibleWindows());
    cli::HeadlessHost host(m_paths, options, text1, nullptr);
    char *buffer = nullptr;
    size_t size = 0;
    // POSIX memory stream; buffer and size hold the text only after a flush or close, and the
    // buffer must be released with free.
    std::FILE *lines = open_memstream(&buffer, &size);
    cli::LinePrompts prompts(
        lines, [&host] { return host.currentDocument(); }, nullptr);
    platform::WindowlessPointer pointer;
    platform::CountingEventPump pump;
    platform::ScriptedRandom random;
    platform::FakeClock clock;
    // Both modes get environments built the same way, so the runs differ only in the path taken
    // below.
    const importing::ImportEnvironment environment { host, prompts, pointer, pump, registry, random, clock };
    cli::OutputResult result;
    if (streaming) {
        // Streaming writes the output while it imports.
        result = cli::importStreaming(environment, host, prompts, m_paths, QString(), output);
    } else {
        // The window path runs the whole import first, then writes whatever the registry holds to
        // the output.
        importing::ImportRun(environment).run();
        result = cli::writeResult(registry, output);
    }
    // Must come before the buffer is read, since closing is what fixes its final contents and
    // size.
    std::fclose(lines);
    errors = QString::fromUtf8(buffer, static_cast<qsizetype>(size));
    std::free(buffer);
    return result;
}

void StreamingImportTest::sameResultAsTheWindowsRun_data()
{
    // Each row gives the checked option numbers, the text typed for text1, and an output name
    // whose suffix chooses between byte comparison and cell comparison.
    QTest::addColumn<QList<int>>("options");
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("output");
    QTest::newRow("one sheet") << QList<int> { 1, 5 } << ""
                               << "r.csv";
    QTest::newRow("one sheet, space") << QList<int> { 2, 5 } << ""
                                      << "r.xlsx";
    // "ab" as delimiter meets the "xa" that ends 1-no-end and the "b" that starts 2-continues.
    QTest::newRow("one sheet, characters across documents") << QList<int> { 4, 5 } << "ab"
                                                            << "r.csv";
    // CR LF as delimiter meets the CR that ends 2-continues and the LF that starts 3-lf-first.
    QTest::newRow("one sheet, a line end as delimiter") << QList<int> { 4, 5 } << "\r\n"
                                                        << "r.csv";
    QTest::newRow("sheet per document, comma") << QList<int> { 3, 6 } << ""
                                               << "r.csv";
    QTest::newRow("sheet per document, tab") << QList<int> { 7, 6 } << ""
                                             << "r.xlsx";
}

void StreamingImportTest::sameResultAsTheWindowsRun()
{
    QFETCH(QList<int>, options);
    QFETCH(QString, text1);
    QFETCH(QString, output);
    const QSet<int> checked(options.begin(), options.end());
    // Separate folders with the same output name, so the two listings can be compared by file
    // name.
    QTemporaryDir window;
    QTemporaryDir streamed;
    QString windowErrors;
    QString streamedErrors;
    const cli::OutputResult expected = import(false, checked, text1, window.filePath(output), windowErrors);
    const cli::OutputResult actual = import(true, checked, text1, streamed.filePath(output), streamedErrors);
    QCOMPARE(actual.status, expected.status);
    QCOMPARE(actual.messages, expected.messages);
    QCOMPARE(streamedErrors, windowErrors);
    // Both error texts are equal by now, so this proves that both runs reached and reported the
    // missing document.
    QVERIFY(windowErrors.contains(QLatin1String("missing.docx")));

    const QMap<QString, QByteArray> windowFiles = filesIn(window.path());
    const QMap<QString, QByteArray> streamedFiles = filesIn(streamed.path());
    // Catches any extra or missing file written next to the output, not only the output itself.
    QCOMPARE(streamedFiles.keys(), windowFiles.keys());
    if (output.endsWith(QLatin1String(".csv"))) {
        // For .csv every file must match byte for byte.
        for (const QString &name : windowFiles.keys())
            QCOMPARE(streamedFiles.value(name), windowFiles.value(name));
        return;
    }
    // Workbooks are compared by opening both packages and comparing sheet names and cell values,
    // not the raw package bytes.
    const XlsxPackage windowBook(window.filePath(output));
    const XlsxPackage streamedBook(streamed.filePath(output));
    QCOMPARE(streamedBook.sheetNames(), windowBook.sheetNames());
    // Keeps the loop below from passing vacuously on an empty workbook.
    QVERIFY(windowBook.sheetNames().size() >= 1);
    for (int i = 1; i <= windowBook.sheetNames().size(); ++i) {
        const auto expectedCells = windowBook.cells(i);
        const auto actualCells = streamedBook.cells(i);
        // Same set of cell references first, so a missing or extra cell fails before values are
        // compared.
        QCOMPARE(actualCells.keys(), expectedCells.keys());
        for (const QString &reference : expectedCells.keys())
            QCOMPARE(actualCells.value(reference).value, expectedCells.value(reference).value);
    }
}

// A one-cell-wide .csv takes its place by a rename: as a saved file, it keeps an existing file's
// permissions and writes through a link.
void StreamingImportTest::existingOutput_keepsPermissionsAndLinks()
{
    QTemporaryDir dir;
    QString errors;
    const QString fresh = dir.filePath(QStringLiteral("fresh.csv"));
    // No file exists at this path beforehand.
    QCOMPARE(import(true, { 1, 5 }, QString(), fresh, errors).status, cli::OutputStatus::Written);
    const QString probe = dir.filePath(QStringLiteral("probe"));
    // An empty file made by this process shows the permissions any new file gets in this folder.
    writeFile(probe, QByteArray()); // the permissions a new file gets here
    QCOMPARE(QFileInfo(fresh).permissions(), QFileInfo(probe).permissions());

    const QString existing = dir.filePath(QStringLiteral("existing.csv"));
    writeFile(existing, "old");
    // Owner read and write plus group read, which differs from a new file's permissions, so
    // keeping them is observable.
    QVERIFY(QFile::setPermissions(existing, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString target = dir.filePath(QStringLiteral("target.csv"));
    writeFile(target, "old");
    const QString link = dir.filePath(QStringLiteral("link.csv"));
    // The output named through the link must end up in target.csv.
    QVERIFY(QFile::link(target, link));
    for (const QString &output : { existing, link })
        QCOMPARE(import(true, { 1, 5 }, QString(), output, errors).status, cli::OutputStatus::Written);

    const QMap<QString, QByteArray> files = filesIn(dir.path());
    QCOMPARE(files.value(QStringLiteral("existing.csv")), files.value(QStringLiteral("fresh.csv")));
    // QFileInfo also reports the user bits, and because this process owns the file they match the
    // owner bits; group read must survive the replacement.
    QCOMPARE(QFileInfo(existing).permissions(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    // Still a link, not replaced by a regular file.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(files.value(QStringLiteral("target.csv")), files.value(QStringLiteral("fresh.csv")));
}

QTEST_MAIN(StreamingImportTest)
#include "tst_streaming_import.moc"
