/*
 * Tests the handlers that fill a FileList: adding files chosen in an open-files dialog, adding
 * every file that matches an extension under a chosen folder tree, dropping files and folders, and
 * loading the sample files. Prompts, the pointer and the shell are scripted or recording fakes, so
 * each test queues its answers before calling a handler and afterwards checks both the rows and
 * the prompts that were shown, in order. One FileList, watched by a QAbstractItemModelTester,
 * lasts for the whole case and is emptied before each test.
 */
#include "MakeTree.h"
#include "filelist/FileList.h"
#include "gathering/CommonDialog1.h"
#include "gathering/GatheringHandlers.h"
#include "platform/EventPump.h"
#include "platform/FileNames.h"
#include "platform/Shell.h"
#include "platform/WindowPointer.h"
#include "support/RecordingPointer.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompts.h"

#include <QDir>
#include <QAbstractItemModelTester>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::ScriptedPrompts;

namespace {

// Paths below root written relative to it, to keep the tables short.
QStringList relative(const QString &root, const QStringList &paths)
{
    QStringList result;
    for (const QString &path : paths)
        result.append(path.startsWith(root) ? path.mid(root.size()) : path);
    return result;
}

// The exact text, carriage returns included, is compared with the input prompt the handler shows.
const QString kExtensionPrompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc files, etc.)");
const QString kSamplesQuestion
    = QStringLiteral("Would you like this software to open the folder where these sample "
                     "files are stored (so that you can view them before working with them)?");

} // namespace

class GatheringHandlersTest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void addWordFiles_data();
    void addWordFiles();
    void addWordFiles_asksWithCaptionsAndPatterns();

    void addAllFilesInFolder_data();
    void addAllFilesInFolder();
    void addAllFilesInFolder_cancel_data();
    void addAllFilesInFolder_cancel();
    void addAllFilesInFolder_unreadableTreeShowsErrorBoxAndScansChosenFolder();

    void drop_data();
    void drop();
    void drop_nonUtf8Names_keepTheirBytes();
    void dropNonFileData_isRefused_data();
    void dropNonFileData_isRefused();

    void samples_data();
    void samples();

private:
    std::unique_ptr<filelist::FileList> m_list;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // One pump serves every test; no test in this case checks its counts.
    platform::CountingEventPump m_pump;
};

void GatheringHandlersTest::initTestCase()
{
    m_list = std::make_unique<filelist::FileList>();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void GatheringHandlersTest::init()
{
    // The list and its tester live for the whole case, so each test starts by emptying the list.
    m_list->clear();
}

void GatheringHandlersTest::cleanupTestCase()
{
    m_tester.reset();
    m_list.reset();
}

void GatheringHandlersTest::addWordFiles_data()
{
    QTest::addColumn<QList<QStringList>>("choices"); // one dialog per press
    QTest::addColumn<QStringList>("rows");

    // A single empty choice is a cancelled dialog, which adds nothing.
    QTest::newRow("cancel") << QList<QStringList> { {} } << QStringList();
    QTest::newRow("one file") << QList<QStringList> { { "/home/u/Report 1.doc" } }
                              << QStringList { "/home/u/Report 1.doc" };
    // Rows keep the order the dialog returned; they are not sorted.
    QTest::newRow("three files, dialog order") << QList<QStringList> { { "/d/c.doc", "/d/a.doc", "/d/b.docx" } }
                                               << QStringList { "/d/c.doc", "/d/a.doc", "/d/b.docx" };
    QTest::newRow("root folder") << QList<QStringList> { { "/a.doc", "/b.doc" } } << QStringList { "/a.doc", "/b.doc" };
    // Two presses choosing the same file add it twice; nothing removes duplicates.
    QTest::newRow("same file twice") << QList<QStringList> { { "/d/a.doc" }, { "/d/a.doc" } }
                                     << QStringList { "/d/a.doc", "/d/a.doc" };
    QTest::newRow("non-Latin folder") << QList<QStringList> { { "/данные/x.doc", "/данные/y.odt" } }
                                      << QStringList { "/данные/x.doc", "/данные/y.odt" };
}

void GatheringHandlersTest::addWordFiles()
{
    QFETCH(QList<QStringList>, choices);
    QFETCH(QStringList, rows);
    ScriptedPrompts prompts;
    for (const QStringList &choice : choices) {
        prompts.queueFiles(choice);
        gathering::addWordFiles(*m_list, prompts);
    }
    QCOMPARE(m_list->texts(), rows);
    // Adding files never shows a message box.
    QVERIFY(prompts.messages().isEmpty());
}

void GatheringHandlersTest::addWordFiles_asksWithCaptionsAndPatterns()
{
    ScriptedPrompts prompts;
    gathering::addWordFiles(*m_list, prompts);
    QCOMPARE(prompts.records().size(), 1);
    const ScriptedPrompts::Record &record = prompts.records().first();
    QCOMPARE(record.kind, ScriptedPrompts::Kind::OpenFiles);
    QCOMPARE(record.text, QStringLiteral("Add File(s) - Use Ctrl & Shift to select multiple files"));
    QCOMPARE(record.filters, (QStringList { "Word Documents (*.doc)", "All Files (*.*)" }));
    QVERIFY(record.multiSelect);
    // The three-letter "*.doc" also offers "*.doc*", so the dialog shows ".docx" files as the
    // folder listing does, and "*.*" becomes "*" so names without a dot are shown too.
    QCOMPARE(gathering::CommonDialog1::dialogPatterns(QStringLiteral("*.doc")), (QStringList { "*.doc", "*.doc*" }));
    QCOMPARE(gathering::CommonDialog1::dialogPatterns(QStringLiteral("*.*")), QStringList { "*" });
    // The classic result form: folder, then the bare names, NUL-separated.
    QCOMPARE(gathering::CommonDialog1::resultText({ "/d/a.doc", "/d/b.doc" }), QStringLiteral("/d\0a.doc\0b.doc"));
    // For files at the root the folder part is "/", not an empty string.
    QCOMPARE(gathering::CommonDialog1::resultText({ "/a.doc", "/b.doc" }), QString(QStringLiteral("/\0a.doc\0b.doc")));
}

void GatheringHandlersTest::addAllFilesInFolder_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("rows");

    // Names starting with "~" are skipped here, though ListFolderFiles on its own lists them.
    QTest::newRow("doc skips ~ and other extensions")
        << QStringList { "a.doc", "~$a.doc", "b.txt" } << "doc" << QStringList { "/a.doc" };
    // The answer "*" takes every file, hidden and extensionless ones too, but still skips
    // "~tmp.txt".
    QTest::newRow("star: every file, hidden too") << QStringList { "a.doc", "~tmp.txt", ".hidden", "b.xls", "noext" }
                                                  << "*" << QStringList { "/.hidden", "/a.doc", "/b.xls", "/noext" };
    QTest::newRow("doc finds docx") << QStringList { "a.docx", "b.doc", "c.dot" } << "doc"
                                    << QStringList { "/a.docx", "/b.doc" };
    // Files come folder by folder in level order: the root, then S1 and S2, then S1/S11.
    QTest::newRow("tree in level order") << QStringList { "r.doc", "S1/s1.doc", "S1/S11/s11.doc", "S2/s2.doc" } << "doc"
                                         << QStringList { "/r.doc", "/S1/s1.doc", "/S2/s2.doc", "/S1/S11/s11.doc" };
    // A hidden folder is never entered, yet hidden files are added, also inside a visible folder.
    QTest::newRow("hidden folder not entered, hidden file added")
        << QStringList { ".h/in.doc", ".x.doc", "v/.y.doc" } << "doc" << QStringList { "/.x.doc", "/v/.y.doc" };
    // The answer ".doc" behaves like the pattern "*..doc", which matches "b..doc" but not "a.doc".
    QTest::newRow("answer with a dot") << QStringList { "a.doc", "b..doc" } << ".doc" << QStringList { "/b..doc" };
    // A question mark in the answer stays a wildcard: "do?" takes ".doc" and ".dot".
    QTest::newRow("wildcard answer") << QStringList { "a.doc", "b.dot", "c.txt" } << "do?"
                                     << QStringList { "/a.doc", "/b.dot" };
    QTest::newRow("nothing matches") << QStringList { "a.txt", "S/b.txt" } << "doc" << QStringList();
}

void GatheringHandlersTest::addAllFilesInFolder()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, answer);
    QFETCH(QStringList, rows);
    QTemporaryDir dir;
    makeTree(dir.path(), entries);
    ScriptedPrompts prompts;
    // Answers are queued in the order the prompts come: the extension first, then the folder.
    prompts.queueInput(answer);
    prompts.queueFolder(dir.path());
    platform::RecordingPointer pointer;

    gathering::addAllFilesInFolder(*m_list, prompts, pointer, m_pump);

    QCOMPARE(relative(dir.path(), m_list->texts()), rows);
    QCOMPARE(prompts.records().size(), 2);
    const ScriptedPrompts::Record &input = prompts.records().at(0);
    QCOMPARE(input.text, kExtensionPrompt);
    QCOMPARE(input.title, QStringLiteral("Paragrid"));
    QCOMPARE(input.defaultText, QStringLiteral("doc"));
    QCOMPARE(prompts.records().at(1).text, QStringLiteral("Please select folder:"));
    // The pointer goes through exactly these two changes, in this order.
    QCOMPARE(pointer.history, (QList<int> { 11, 0 }));
}

void GatheringHandlersTest::addAllFilesInFolder_cancel_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("boxes"); // how many prompts were shown

    // An empty answer ends the handler after the input box, before any folder is asked for.
    QTest::newRow("cancel in the input box") << QString() << 1;
    // No folder is queued, so the folder dialog, the second prompt, is cancelled and the handler
    // stops.
    QTest::newRow("cancel in the folder dialog") << "doc" << 2;
}

void GatheringHandlersTest::addAllFilesInFolder_cancel()
{
    QFETCH(QString, answer);
    QFETCH(int, boxes);
    ScriptedPrompts prompts;
    prompts.queueInput(answer);
    platform::RecordingPointer pointer;
    gathering::addAllFilesInFolder(*m_list, prompts, pointer, m_pump);
    QCOMPARE(m_list->count(), 0);
    QCOMPARE(prompts.records().size(), boxes);
    // On either cancel the pointer is never changed.
    QVERIFY(pointer.history.isEmpty());
}

void GatheringHandlersTest::addAllFilesInFolder_unreadableTreeShowsErrorBoxAndScansChosenFolder()
{
    QTemporaryDir dir;
    makeTree(dir.path(), { "a.doc", "S1/b.doc" });
    ScriptedPrompts prompts;
    prompts.queueInput(QStringLiteral("doc"));
    // A chosen "folder" that lists nothing and cannot be enumerated: the error box, then the end.
    prompts.queueFolder(dir.path() + QStringLiteral("/a.doc"));
    platform::RecordingPointer pointer;

    gathering::addAllFilesInFolder(*m_list, prompts, pointer, m_pump);

    // Exactly one box, titled "Application Error", names the chosen path and the location text.
    QCOMPARE(prompts.messages().size(), 1);
    const ScriptedPrompts::Record box = prompts.messages().first();
    QCOMPARE(box.title, QStringLiteral("Application Error"));
    QVERIFY2(box.text.contains(QStringLiteral("a.doc")), qPrintable(box.text));
    QVERIFY(box.text.contains(QStringLiteral("Form1.PushButton4_Click at line 112")));
    QCOMPARE(m_list->count(), 0);
    // The pointer history matches the successful run, so the error path makes the same two
    // changes.
    QCOMPARE(pointer.history, (QList<int> { 11, 0 }));
}

void GatheringHandlersTest::drop_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("rows");

    // Dropped paths keep the drop order, not a sorted one.
    QTest::newRow("two files") << QStringList { "x.doc", "y.txt" } << QStringList { "/y.txt", "/x.doc" }
                               << QStringList { "/y.txt", "/x.doc" };
    // A "~" file dropped directly is added, unlike one found inside a folder.
    QTest::newRow("~ file dropped directly")
        << QStringList { "~$x.doc" } << QStringList { "/~$x.doc" } << QStringList { "/~$x.doc" };
    // A dropped folder adds its files recursively, skipping "~" names and the hidden folder ".h".
    QTest::newRow("folder") << QStringList { "F/a.doc", "F/b.xls", "F/~$a.doc", "F/sub/c.txt", "F/.h/d.doc" }
                            << QStringList { "/F" } << QStringList { "/F/a.doc", "/F/b.xls", "/F/sub/c.txt" };
    QTest::newRow("folder with trailing separator")
        << QStringList { "F/a.doc" } << QStringList { "/F/" } << QStringList { "/F/a.doc" };
    // Each dropped folder's files, subfolders included, come before the next dropped item.
    QTest::newRow("two folders") << QStringList { "A/a.doc", "A/S/s.doc", "B/b.doc" } << QStringList { "/A", "/B" }
                                 << QStringList { "/A/a.doc", "/A/S/s.doc", "/B/b.doc" };
    QTest::newRow("file and folder") << QStringList { "f.doc", "D/d.doc" } << QStringList { "/f.doc", "/D" }
                                     << QStringList { "/f.doc", "/D/d.doc" };
    // A dropped hidden folder is not scanned; it becomes a single row written as dropped, with or
    // without the separator.
    QTest::newRow("hidden folder is one row")
        << QStringList { ".h/d.doc", ".h/S/e.doc" } << QStringList { "/.h", "/.h/" } << QStringList { "/.h", "/.h/" };
    // An empty folder adds no row, not even its own path.
    QTest::newRow("empty folder") << QStringList { "E/" } << QStringList { "/E" } << QStringList();
    // A path that does not exist is added unchecked.
    QTest::newRow("missing path kept as it is")
        << QStringList() << QStringList { "/gone.doc" } << QStringList { "/gone.doc" };
}

void GatheringHandlersTest::drop()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, rows);
    QTemporaryDir dir;
    makeTree(dir.path(), entries);
    QMimeData data;
    QList<QUrl> urls;
    // Each table path is made absolute under the temporary folder and turned into a file URL.
    for (const QString &path : dropped)
        urls.append(QUrl::fromLocalFile(dir.path() + path));
    data.setUrls(urls);

    // Every row in this table is a drop that must be accepted.
    QVERIFY(gathering::acceptsDrop(&data));
    gathering::dropFiles(*m_list, &data, m_pump);

    QCOMPARE(relative(dir.path(), m_list->texts()), rows);
}

void GatheringHandlersTest::drop_nonUtf8Names_keepTheirBytes()
{
    QTemporaryDir dir;
    const QByteArray root = platform::pathToBytes(dir.path());
    const QByteArray file = root + "/\xe9t\xe9.doc";
    const QByteArray folder = root + "/\xc4rger";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    // Each path is created empty; open gives -1 on failure and close(-1) is not 0, so a failure of
    // either call fails the check.
    for (const QByteArray &path : { file, folder + "/inner.doc" })
        QVERIFY(::close(::open(path.constData(), O_CREAT | O_WRONLY, 0644)) == 0);
    QMimeData data;
    // A file manager's uri-list: the bytes percent-encoded one by one.
    data.setUrls({ QUrl::fromEncoded("file://" + file.toPercentEncoding("/")),
        QUrl::fromEncoded("file://" + folder.toPercentEncoding("/")) });

    QVERIFY(gathering::acceptsDrop(&data));
    gathering::dropFiles(*m_list, &data, m_pump);

    // Rows are turned back into bytes, and the raw entries are removed before the comparison so a
    // failure cannot leave them in the temporary folder.
    QByteArrayList rows;
    for (const QString &row : m_list->texts())
        rows.append(platform::pathToBytes(row));
    ::unlink((folder + "/inner.doc").constData());
    ::rmdir(folder.constData());
    ::unlink(file.constData());
    // The dropped file and the folder's inner.doc come back with their original bytes, file first.
    QCOMPARE(rows, (QByteArrayList { file, folder + "/inner.doc" }));
}

void GatheringHandlersTest::dropNonFileData_isRefused_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("payload");

    // Plain text is refused even when it reads like a path.
    QTest::newRow("plain text") << "text/plain" << QByteArray("/etc/passwd");
    // A uri-list with a web address has no local file, so it is refused.
    QTest::newRow("web address") << "text/uri-list" << QByteArray("https://example.org/a.doc\r\n");
    // A uri-list holding only a comment line carries no address at all.
    QTest::newRow("comment only") << "text/uri-list" << QByteArray("# a comment\r\n");
}

void GatheringHandlersTest::dropNonFileData_isRefused()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, payload);
    QMimeData data;
    data.setData(format, payload);
    QVERIFY(!gathering::acceptsDrop(&data));
    // dropFiles is still called on refused data and must add nothing.
    gathering::dropFiles(*m_list, &data, m_pump);
    QCOMPARE(m_list->count(), 0);
}

void GatheringHandlersTest::samples_data()
{
    QTest::addColumn<QStringList>("entries"); // in the program folder
    QTest::addColumn<int>("presses");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("rows");

    // The sample folder's files are sorted, "~" names are kept, and its subfolder "sub" is not
    // entered.
    const QStringList three { "Samples/b.odt", "Samples/a.doc", "Samples/~$c.docx", "Samples/sub/x.doc" };
    const QStringList rows { "/Samples/a.doc", "/Samples/b.odt", "/Samples/~$c.docx" };
    QTest::newRow("yes opens the folder") << three << 1 << true << rows;
    // Answering no still loads the files, and each press adds them again.
    QTest::newRow("twice, no") << three << 2 << false << rows + rows;
    // Without a Samples folder the question is still asked, nothing is added, and yes still opens
    // the Samples path.
    QTest::newRow("no samples folder still asks") << QStringList { "other/a.doc" } << 1 << true << QStringList();
}

void GatheringHandlersTest::samples()
{
    QFETCH(QStringList, entries);
    QFETCH(int, presses);
    QFETCH(bool, yes);
    QFETCH(QStringList, rows);
    QTemporaryDir program;
    makeTree(program.path(), entries);
    ScriptedPrompts prompts;
    platform::RecordingShell shell;

    for (int i = 0; i < presses; ++i) {
        prompts.queueAnswer(yes ? platform::Prompts::Answer::Yes : platform::Prompts::Answer::No);
        // The program folder is passed in, and the samples are taken from its "Samples" folder.
        gathering::loadSampleFiles(*m_list, prompts, shell, program.path());
    }

    QCOMPARE(relative(program.path(), m_list->texts()), rows);
    // One question is shown per press; the first is checked for its text, buttons, icon and title.
    QCOMPARE(prompts.messages().size(), presses);
    const ScriptedPrompts::Record question = prompts.messages().first();
    QCOMPARE(question.text, kSamplesQuestion);
    QCOMPARE(question.buttons, platform::Prompts::Buttons::YesNo);
    QCOMPARE(question.icon, platform::Prompts::Icon::None);
    QCOMPARE(question.title, QStringLiteral("Paragrid"));
    // Yes opens "<program>/Samples/" with a trailing separator, once for the single press in those
    // rows; no opens nothing.
    QCOMPARE(shell.folders, yes ? QStringList { program.path() + QStringLiteral("/Samples/") } : QStringList());
    QVERIFY(shell.urls.isEmpty());
}

QTEST_GUILESS_MAIN(GatheringHandlersTest)
#include "tst_gatheringhandlers.moc"
