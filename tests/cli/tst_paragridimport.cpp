/*
 * Tests paragrid-import in two ways. In process, it checks the command-line parser, the one-line
 * rendering of error boxes and the CSV name derived for each sheet. As a child process, it checks
 * exit statuses, error lines, written files and standard output for real runs on temporary
 * folders. runProgram is the shared path for those runs: it starts the built program, feeds
 * standard input, waits, and gathers the results into an Outcome. The cases expect status 0 for
 * success, 1 when some document failed but the rest were written, and 2 for a usage or output
 * error.
 */
#include "cli/CommandLine.h"
#include "cli/LinePrompts.h"
#include "cli/ResultOutput.h"
#include "platform/StatementGuard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class ParagridImportTest final : public QObject
{
    Q_OBJECT

private slots:
    void parseCommandLine_data();
    void parseCommandLine();
    void errorBoxBecomesOneLine();
    void csvPathForSheet_namesFileAfterSheet();

    void usage_exitStatus_data();
    void usage_exitStatus();
    void failedDocument_reportedOnOneLine_othersWritten();
    void sheetsToCsv_oneFilePerSheet();
    void folderScan_findsDocumentsInNameOrder();
    void unwritableOutput_exitsWithTwo();
    void versionAndHelp_onStandardOutput();
    void nonUtf8Names_scannedListedAndImported();
    void sourceColumn_listFromStandardInput_csvToStandardOutput_data();
    void sourceColumn_listFromStandardInput_csvToStandardOutput();

private:
    // The result of one run; status stays -1 when the run timed out or did not exit normally.
    struct Outcome
    {
        int status = -1;
        QStringList errorLines;
        QByteArray output;
    };
    Outcome runProgram(const QStringList &arguments, const QByteArray &input = {});
    static void writeFile(const QString &path, const QByteArray &bytes);
    static QString readFile(const QString &path);
};

void ParagridImportTest::parseCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The checked option numbers the parser must report, compared as a set, so order and
    // duplicates don't matter.
    QTest::addColumn<QList<int>>("options");
    QTest::addColumn<QString>("text1");
    QTest::addColumn<bool>("valid");

    QTest::newRow("defaults") << QStringList { "-o", "r.xlsx", "a.doc" } << QList<int> { 1, 5 } << "" << true;
    QTest::newRow("sheets split by tab") << QStringList { "--mode", "sheets", "--split=tab", "-o", "r.csv", "a" }
                                         << QList<int> { 6, 7 } << "" << true;
    QTest::newRow("pictures, characters")
        << QStringList { "--mode=pictures", "--split", "chars=; ", "--output=r.xlsx", "a" } << QList<int> { 4, 8 }
        << "; " << true;
    // After "--" an argument starting with a dash is taken as a document path, not as an option.
    QTest::newRow("dash path after --") << QStringList { "-o", "r.csv", "--", "-odd.doc" } << QList<int> { 1, 5 } << ""
                                        << true;
    QTest::newRow("unknown mode") << QStringList { "--mode", "all", "-o", "r.xlsx", "a" } << QList<int> {} << ""
                                  << false;
    QTest::newRow("unknown split") << QStringList { "--split", "semicolon", "-o", "r.xlsx", "a" } << QList<int> {} << ""
                                   << false;
    QTest::newRow("no output") << QStringList { "a.doc" } << QList<int> {} << "" << false;
    QTest::newRow("output of another kind") << QStringList { "-o", "r.ods", "a.doc" } << QList<int> {} << "" << false;
    QTest::newRow("no documents") << QStringList { "-o", "r.xlsx" } << QList<int> {} << "" << false;
    QTest::newRow("value missing") << QStringList { "a.doc", "-o" } << QList<int> {} << "" << false;
    QTest::newRow("unknown option") << QStringList { "--fast", "-o", "r.xlsx", "a" } << QList<int> {} << "" << false;
    // "--list -" takes the documents from a list instead of from arguments, so no paths are
    // needed, and "-o -" writes to standard output.
    QTest::newRow("list instead of paths")
        << QStringList { "--list", "-", "--source", "-o", "-" } << QList<int> { 1, 5 } << "" << true;
    // One sheet per document cannot go to standard output, so this combination is refused.
    QTest::newRow("standard output, one sheet per document")
        << QStringList { "--mode", "sheets", "-o", "-", "a" } << QList<int> {} << "" << false;
    QTest::newRow("unknown source") << QStringList { "--source=folder", "-o", "r.csv", "a" } << QList<int> {} << ""
                                    << false;
}

void ParagridImportTest::parseCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<int>, options);
    QFETCH(QString, text1);
    QFETCH(bool, valid);
    const cli::CommandLine line = cli::parseCommandLine(arguments);
    // Valid rows must have an empty error; invalid ones stop after that check.
    QCOMPARE(line.error.isEmpty(), valid);
    if (!valid)
        return;
    QCOMPARE(line.checkedOptions, QSet<int>(options.begin(), options.end()));
    QCOMPARE(line.text1, text1);
}

void ParagridImportTest::errorBoxBecomesOneLine()
{
    int statement = 0;
    // Builds error-box text from a description containing CR, LF and a tab, plus a procedure name
    // and statement 222; descriptionOf must recover both the description and the statement number.
    const QString box = platform::errorBoxText("Cannot open \"x\":\r\nbroken\tzip", "PushButton2_Click", 222);
    const QString description = cli::LinePrompts::descriptionOf(box, &statement);
    QCOMPARE(statement, 222);
    // CR, LF and tab become the escapes \r, \n and \t, and other control characters take the
    // \x{1b} form, so the description fits on one line.
    QCOMPARE(cli::LinePrompts::escaped(description), "Cannot open \"x\":\\r\\nbroken\\tzip");
    QCOMPARE(cli::LinePrompts::escaped(QString("a") + QChar(0x1b) + "b"), "a\\x{1b}b");
    // Text that is not an error box passes through unchanged and sets the statement to -1.
    QCOMPARE(cli::LinePrompts::descriptionOf("No files added.", &statement), "No files added.");
    QCOMPARE(statement, -1);
}

void ParagridImportTest::csvPathForSheet_namesFileAfterSheet()
{
    // The sheet name goes between the stem and the extension; in the second case the extension
    // comes out as lowercase ".csv" and the slash becomes an underscore.
    QCOMPARE(cli::csvPathForSheet("/o/result.csv", "Report doc"), "/o/result-Report doc.csv");
    QCOMPARE(cli::csvPathForSheet("r.CSV", "a/b"), "r-a_b.csv");
}

ParagridImportTest::Outcome ParagridImportTest::runProgram(const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    process.start(QStringLiteral(PARAGRID_IMPORT_PROGRAM), arguments);
    // Closing the write channel gives the program end of input, which a list read from standard
    // input needs in order to finish.
    process.write(input);
    process.closeWriteChannel();
    Outcome outcome;
    // After 60 seconds without finishing, the outcome keeps status -1 and no output.
    if (!process.waitForFinished(60000))
        return outcome;
    outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Empty lines are dropped, so the count of error lines counts messages.
    outcome.errorLines = QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    outcome.output = process.readAllStandardOutput();
    return outcome;
}

void ParagridImportTest::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // On failure QVERIFY returns from this helper only; the test goes on and fails later on the
    // missing file.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString ParagridImportTest::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

void ParagridImportTest::usage_exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("help") << QStringList { "--help" } << 0;
    QTest::newRow("no output") << QStringList { "a.doc" } << 2;
    QTest::newRow("bad mode") << QStringList { "--mode", "x", "-o", "r.xlsx", "a.doc" } << 2;
}

void ParagridImportTest::usage_exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QCOMPARE(runProgram(arguments).status, status);
}

void ParagridImportTest::failedDocument_reportedOnOneLine_othersWritten()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("a.txt"), "one two\r\n");
    writeFile(dir.filePath("c.txt"), "three\r\n");
    const QString missing = dir.filePath("gone.doc");
    const QString output = dir.filePath("out.csv");
    const Outcome outcome
        = runProgram({ "--split", "space", "-o", output, dir.filePath("a.txt"), missing, dir.filePath("c.txt") });
    // One unreadable document gives status 1 and exactly one error line naming its path, while the
    // other two documents are still converted.
    QCOMPARE(outcome.status, 1);
    QCOMPARE(outcome.errorLines.size(), 1);
    QVERIFY2(outcome.errorLines.first().startsWith("paragrid-import: " + missing + ": "),
        qPrintable(outcome.errorLines.first()));
    // Split at spaces, "one two" gives two cells, and the single-cell row "three" is padded with
    // an empty cell to the same width.
    QCOMPARE(readFile(output), "one,two\r\nthree,\r\n");

    const Outcome clean = runProgram({ "-o", dir.filePath("ok.xlsx"), dir.filePath("a.txt") });
    QCOMPARE(clean.status, 0);
    QVERIFY(clean.errorLines.isEmpty());
    // An .xlsx file is a zip archive, which starts with "PK".
    QVERIFY(readFile(dir.filePath("ok.xlsx")).startsWith("PK"));
}

void ParagridImportTest::sheetsToCsv_oneFilePerSheet()
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("x"));
    QDir().mkpath(dir.filePath("y"));
    writeFile(dir.filePath("x/Report.txt"), "first\r\n");
    writeFile(dir.filePath("y/Notes.txt"), "second\r\n");
    const QString output = dir.filePath("out.csv");
    const Outcome outcome
        = runProgram({ "--mode", "sheets", "-o", output, dir.filePath("x/Report.txt"), dir.filePath("y/Notes.txt") });
    QCOMPARE(outcome.status, 0);
    // Each sheet is named after its source file with the dot dropped, so Report.txt becomes
    // out-Reporttxt.csv; the plain output name is not written.
    QCOMPARE(readFile(dir.filePath("out-Reporttxt.csv")), "first\r\n");
    QCOMPARE(readFile(dir.filePath("out-Notestxt.csv")), "second\r\n");
    QVERIFY(QFile::exists(dir.filePath("out-Sheet1.csv")));
    QVERIFY(!QFile::exists(output));
}

void ParagridImportTest::folderScan_findsDocumentsInNameOrder()
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("docs/sub"));
    writeFile(dir.filePath("docs/b.txt"), "b\r\n");
    writeFile(dir.filePath("docs/A.txt"), "a\r\n");
    writeFile(dir.filePath("docs/~$lock.txt"), "lock\r\n");
    writeFile(dir.filePath("docs/skip.doc"), "not this\r\n");
    writeFile(dir.filePath("docs/sub/c.txt"), "c\r\n");
    const QString output = dir.filePath("out.csv");
    // Expected order is A.txt before b.txt whatever their case, then the subfolder's c.txt; the
    // "~$" lock file and the .doc file outside --ext are left out.
    const Outcome outcome = runProgram({ "--ext", "txt", "-o", output, dir.filePath("docs") });
    QCOMPARE(outcome.status, 0);
    QCOMPARE(readFile(output), "a\r\nb\r\nc\r\n");
}

void ParagridImportTest::unwritableOutput_exitsWithTwo()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("a.txt"), "a\r\n");
    // The output's parent folders do not exist, so nothing can be written there.
    QCOMPARE(runProgram({ "-o", dir.filePath("no/such/out.xlsx"), dir.filePath("a.txt") }).status, 2);
    // A folder where the file should be: root ignores permissions, not this.
    QDir().mkpath(dir.filePath("taken.csv"));
    QCOMPARE(runProgram({ "-o", dir.filePath("taken.csv"), dir.filePath("a.txt") }).status, 2);
}

void ParagridImportTest::versionAndHelp_onStandardOutput()
{
    const Outcome version = runProgram({ "--version" });
    QCOMPARE(version.status, 0);
    QVERIFY2(
        QRegularExpression("^paragrid-import \\(Paragrid\\) \\d+\\.\\d+\\.\\d+\n$").match(version.output).hasMatch(),
        version.output.constData());
    // --help takes precedence over the invalid .ods output: it exits 0 with the usage text on
    // standard output and nothing on standard error.
    const Outcome help = runProgram({ "--help", "-o", "x.ods" });
    QCOMPARE(help.status, 0);
    QVERIFY(help.output.startsWith("Usage: paragrid-import "));
    QVERIFY(help.errorLines.isEmpty());
}

void ParagridImportTest::sourceColumn_listFromStandardInput_csvToStandardOutput_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("expected"); // "<dir>" stands for the folder of the documents

    // "b.txt,,\r\n" is b.txt's empty line padded to two cells; every row carries the name of the
    // document it came from.
    QTest::newRow("file names, one sheet") << QStringList { "--source", "--split", "space" }
                                           << "a.txt,one,two\r\nb.txt,three,\r\nb.txt,,\r\nb.txt,four,\r\n";
    QTest::newRow("paths") << QStringList { "--source=path" }
                           << "<dir>/a.txt,one two\r\n<dir>/b.txt,three\r\n<dir>/b.txt,\r\n<dir>/b.txt,four\r\n";
    QTest::newRow("text and pictures mode") << QStringList { "--source", "--mode", "pictures" }
                                            << "a.txt,one two\r\nb.txt,three\r\nb.txt,\r\nb.txt,four\r\n";
    QTest::newRow("without the column") << QStringList {} << "one two\r\nthree\r\n\r\nfour\r\n";
}

void ParagridImportTest::sourceColumn_listFromStandardInput_csvToStandardOutput()
{
    QFETCH(QStringList, options);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    writeFile(dir.filePath("a.txt"), "one two\r\n");
    writeFile(dir.filePath("b.txt"), "three\r\n\r\nfour\r\n");
    // A document that cannot be read in the middle: its rows must not take the next one's name.
    const QByteArray list
        = (dir.filePath("a.txt") + "\n" + dir.filePath("gone.doc") + "\r\n\n" + dir.filePath("b.txt") + "\n").toUtf8();

    const Outcome outcome = runProgram(options + QStringList { "--list", "-", "-o", "-" }, list);
    QCOMPARE(outcome.status, 1);
    QCOMPARE(outcome.errorLines.size(), 1);
    QVERIFY(outcome.errorLines.first().contains("gone.doc"));
    // Rows for b.txt must keep its own name even though gone.doc failed just before it.
    QCOMPARE(QString::fromUtf8(outcome.output), expected.replace("<dir>", dir.path()));
}

void ParagridImportTest::nonUtf8Names_scannedListedAndImported()
{
    QTemporaryDir dir;
    // Folder and file names are raw bytes that are not valid UTF-8, created with POSIX calls that
    // take them unchanged.
    const QByteArray folder = QFile::encodeName(dir.path()) + "/\xc4rger";
    const QByteArray document = folder + "/\xe9t\xe9.txt";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    QFile file;
    const int fd = ::open(document.constData(), O_CREAT | O_WRONLY, 0644);
    // The QFile takes over the descriptor and closes it on close(); if ::open failed, fd is -1 and
    // this check stops the test.
    QVERIFY(file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    file.write("latin\r\n");
    file.close();

    // Found by a folder scan, and named by a list on standard input.
    const Outcome scanned = runProgram({ "--ext", "txt", "-o", "-", dir.path() });
    const Outcome listed = runProgram({ "--list", "-", "-o", "-" }, document + '\n');
    ::unlink(document.constData());
    ::rmdir(folder.constData());
    // Both files were removed above before any comparison, because a failing QCOMPARE returns at
    // once and would skip the cleanup.
    QCOMPARE(scanned.status, 0);
    QCOMPARE(scanned.output, QByteArray("latin\r\n"));
    QCOMPARE(listed.status, 0);
    QCOMPARE(listed.output, QByteArray("latin\r\n"));
}

QTEST_GUILESS_MAIN(ParagridImportTest)
#include "tst_paragridimport.moc"
