/*
 * Tests the AddFolder helpers: wildcard matching of file names, listing a folder's matching files
 * into a 1-based NameList, collecting subfolders level by level while an event pump is serviced
 * and may stop the scan, the folder prompt, and repairing a doubled root separator. It also checks
 * that platform::pathFromBytes and pathToBytes carry names that are not valid UTF-8 through a
 * QString unchanged. Trees are built in a QTemporaryDir with makeTree, or with POSIX calls for raw
 * byte names, which each test removes itself before the temporary folder is deleted.
 */
#include "MakeTree.h"
#include "gathering/AddFolder.h"
#include "gathering/WildcardPattern.h"
#include "platform/EventPump.h"
#include "platform/FileNames.h"
#include "support/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace gathering;

namespace {

// A name that is not valid UTF-8, made by its bytes. QDir cannot see it, so removeRawEntry must
// take it away before the temporary folder is removed.
void makeRawEntry(const QString &folder, const QByteArray &name, bool directory)
{
    // The raw name is appended as bytes, so it reaches the system call without passing through a
    // QString.
    const QByteArray path = platform::pathToBytes(folder) + '/' + name;
    if (directory) {
        QVERIFY(::mkdir(path.constData(), 0755) == 0);
    } else {
        // Creates an empty file; only its name matters, and the descriptor is closed at once.
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
}

void removeRawEntry(const QString &folder, const QByteArray &name, bool directory)
{
    const QByteArray path = platform::pathToBytes(folder) + '/' + name;
    // rmdir only takes an empty folder, so callers remove what is inside it first.
    QVERIFY((directory ? ::rmdir(path.constData()) : ::unlink(path.constData())) == 0);
}

// Strips root by length, so every folder must start with root; the results keep their leading and
// trailing separators.
QStringList relative(const QString &root, const QStringList &folders)
{
    QStringList result;
    for (const QString &folder : folders)
        result.append(folder.mid(root.size()));
    return result;
}

} // namespace

class AddFolderTest final : public QObject
{
    Q_OBJECT

private slots:
    void wildcard_data();
    void wildcard();

    void listFolderFiles_data();
    void listFolderFiles();
    void nameBytes_roundTrip_data();
    void nameBytes_roundTrip();
    void nonUtf8Names_listedAndEnteredAsTheirBytes();
    void listFolderFiles_missingFolderGivesEmptyIndexZero();

    void collectSubfolders_data();
    void collectSubfolders();
    void collectSubfolders_linkLoopEnds();
    void collectSubfolders_unreadableFolderKeepsCallersList();
    void collectSubfolders_servicesEventLoopAndStops();

    void browseForFolder_data();
    void browseForFolder();
    void repairRootSeparator_data();
    void repairRootSeparator();
};

void AddFolderTest::wildcard_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");

    QTest::newRow("ext") << "*.doc"
                         << "a.doc" << true;
    QTest::newRow("ext, case") << "*.doc"
                               << "REPORT.DOC" << true;
    // A three-letter extension also matches longer extensions that start with it, as "a.docx" and
    // "a.document" show, while "*.md" and "*.docx" in the rows below stay exact.
    QTest::newRow("three letters find docx") << "*.doc"
                                             << "a.docx" << true;
    QTest::newRow("three letters find long ext") << "*.doc"
                                                 << "a.document" << true;
    // A ".doc" in the middle of the name does not match; only the end of the name counts.
    QTest::newRow("not a middle dot") << "*.doc"
                                      << "a.doc.txt" << false;
    QTest::newRow("other ext") << "*.doc"
                               << "a.txt" << false;
    QTest::newRow("no ext") << "*.doc"
                            << "doc" << false;
    QTest::newRow("two letters stay exact") << "*.md"
                                            << "a.mdx" << false;
    QTest::newRow("four letters stay exact") << "*.docx"
                                             << "a.docxx" << false;
    // "*.*" matches every name, even one with no dot or one that starts with a dot.
    QTest::newRow("star dot star, no dot") << "*.*"
                                           << "Makefile" << true;
    QTest::newRow("star dot star, hidden") << "*.*"
                                           << ".hidden" << true;
    QTest::newRow("question mark") << "*.d?c"
                                   << "a.dxc" << true;
    QTest::newRow("question mark needs one") << "?.doc"
                                             << "ab.doc" << false;
    // "*..doc" needs both dots in the name, so "a.doc" fails and "a..doc" matches.
    QTest::newRow("two dots from '.doc'") << "*..doc"
                                          << "a.doc" << false;
    QTest::newRow("two dots match") << "*..doc"
                                    << "a..doc" << true;
    QTest::newRow("star in answer") << "*.do*"
                                    << "a.dot" << true;
    // Case is ignored for non-Latin letters too, not only for ASCII.
    QTest::newRow("non-Latin case") << "*.ДОК"
                                    << "файл.док" << true;
    // A question mark inside the name is an ordinary character.
    QTest::newRow("literal question mark name") << "*.doc"
                                                << "what?.doc" << true;
}

void AddFolderTest::wildcard()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QCOMPARE(WildcardPattern(pattern).matches(name), matches);
}

void AddFolderTest::listFolderFiles_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("names");

    // The folder "sub.doc/" matches by name but never appears, and "~$a.doc" is listed like any
    // other file.
    const QStringList mixed { "b.txt", "A.doc", "~$a.doc", "c.DOCX", ".hidden.doc", "sub.doc/", "Zeta.doc" };
    // Names come sorted case-insensitively, so ".hidden.doc" is first and "~$a.doc" last; "c.DOCX"
    // matches through both case and the longer extension.
    QTest::newRow("doc") << mixed << "*.doc" << QStringList { ".hidden.doc", "A.doc", "c.DOCX", "Zeta.doc", "~$a.doc" };
    QTest::newRow("everything, no folders")
        << mixed << "*.*" << QStringList { ".hidden.doc", "A.doc", "b.txt", "c.DOCX", "Zeta.doc", "~$a.doc" };
    QTest::newRow("nothing matches") << mixed << "*.xls" << QStringList();
    // Case-insensitive order puts "a.doc" first and "b.doc" before "B2.doc".
    QTest::newRow("case-insensitive order") << QStringList { "b.doc", "B2.doc", "a.doc", "C.doc" } << "*.doc"
                                            << QStringList { "a.doc", "b.doc", "B2.doc", "C.doc" };
    QTest::newRow("non-Latin names") << QStringList { "тест.doc", "abc.doc" } << "*.doc"
                                     << QStringList { "abc.doc", "тест.doc" };
}

void AddFolderTest::listFolderFiles()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, pattern);
    QFETCH(QStringList, names);
    QTemporaryDir dir;
    makeTree(dir.path(), entries);

    const NameList list = AddFolder::ListFolderFiles(dir.path(), pattern);

    QCOMPARE(list.names(), names);
    // upperBound equals the number of names and at(1) is the first one, so valid positions run
    // from 1 to upperBound.
    QCOMPARE(list.upperBound(), names.size());
    if (!names.isEmpty())
        QCOMPARE(list.at(1), names.first());
    // A trailing separator on the folder changes nothing.
    QCOMPARE(AddFolder::ListFolderFiles(dir.path() + QLatin1Char('/'), pattern).names(), names);
}

void AddFolderTest::nameBytes_roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("ASCII") << QByteArray("/d/a.doc") << true;
    QTest::newRow("UTF-8 of every length") << QByteArray("/\xc3\xa9/\xe2\x82\xac/\xf0\x9f\x93\x84") << true;
    QTest::newRow("a replacement character of its own") << QByteArray("\xef\xbf\xbd.doc") << true;
    QTest::newRow("Latin-1") << QByteArray("/old/\xe9t\xe9.doc") << false;
    QTest::newRow("stray continuation byte") << QByteArray("a\x80"
                                                           "b")
                                             << false;
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf"
                                                  "b")
                                    << false;
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xb3\xa9") << false;
    QTest::newRow("cut-off sequence at the end") << QByteArray("x\xe2\x82") << false;
    QTest::newRow("beyond Unicode") << QByteArray("\xf4\x90\x80\x80") << false;
    QTest::newRow("0xFF before valid UTF-8") << QByteArray("\xff\xc3\xa9") << false;
}

void AddFolderTest::nameBytes_roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    const QString path = platform::pathFromBytes(bytes);
    // Every row must come back byte for byte; valid UTF-8 decodes as usual, while any other name
    // must give a different QString than QString::fromUtf8, which puts replacement characters in
    // place of the bad bytes and so loses them.
    QCOMPARE(platform::pathToBytes(path), bytes);
    if (utf8)
        QCOMPARE(path, QString::fromUtf8(bytes));
    else
        QVERIFY(path != QString::fromUtf8(bytes));
}

void AddFolderTest::nonUtf8Names_listedAndEnteredAsTheirBytes()
{
    QTemporaryDir dir;
    makeTree(dir.path(), { "good.doc" });
    const QByteArray latin1("\xe9t\xe9.doc");
    const QByteArray folder("\xc4rger");
    makeRawEntry(dir.path(), latin1, false);
    makeRawEntry(dir.path(), folder, true);
    // The inner file is reached through the raw folder's name, turned into a QString by
    // pathFromBytes.
    makeRawEntry(dir.path() + QLatin1Char('/') + platform::pathFromBytes(folder), "inner.doc", false);
    platform::CountingEventPump pump;

    const QStringList names = AddFolder::ListFolderFiles(dir.path(), QStringLiteral("*.doc")).names();
    // The root is given with a trailing separator, like the folders that are collected after it.
    FolderList folders { dir.path() + QLatin1Char('/') };
    AddFolder::CollectSubfolders(folders, true, pump);
    // value(1) is the second entry, the raw folder; it gives an empty path instead of failing if
    // collection found nothing.
    const QStringList inner = AddFolder::ListFolderFiles(folders.value(1), QStringLiteral("*.*")).names();

    // The raw entries go before any QCOMPARE, since a failing comparison returns from the test and
    // QTemporaryDir could not remove them; inner.doc goes first so rmdir finds its folder empty.
    removeRawEntry(dir.path() + QLatin1Char('/') + platform::pathFromBytes(folder), "inner.doc", false);
    removeRawEntry(dir.path(), folder, true);
    removeRawEntry(dir.path(), latin1, false);
    QCOMPARE(names.size(), 2);
    // "good.doc" sorts before the raw name, which comes back with its original bytes.
    QCOMPARE(names.at(0), QStringLiteral("good.doc"));
    QCOMPARE(platform::pathToBytes(names.at(1)), latin1);
    QCOMPARE(folders.size(), 2);
    // The collected folder ends with a separator and keeps the raw bytes of its name after the
    // root.
    QCOMPARE(platform::pathToBytes(folders.at(1)), QFile::encodeName(dir.path()) + '/' + folder + '/');
    QCOMPARE(inner, QStringList { "inner.doc" });
}

void AddFolderTest::listFolderFiles_missingFolderGivesEmptyIndexZero()
{
    QTemporaryDir dir;
    makeTree(dir.path(), { "file.doc" });
    // A missing folder and a path to a plain file both list nothing.
    for (const QString &folder :
        { dir.path() + QStringLiteral("/missing"), dir.path() + QStringLiteral("/file.doc") }) {
        const NameList list = AddFolder::ListFolderFiles(folder, QStringLiteral("*.*"));
        QCOMPARE(list.upperBound(), 0);
        // Position 0 is allowed and gives an empty string, while 1 is past the upper bound of 0
        // and throws.
        QCOMPARE(list.at(0), QString());
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, list.at(1));
    }
}

void AddFolderTest::collectSubfolders_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("recurse");
    QTest::addColumn<QStringList>("folders"); // below the root, after the root itself

    const QStringList tree { "S2/", "S1/S11/", "s1b/", "S1/S12/deep/", "S2/S21/", "S1/file.doc" };
    // Folders come in level order, sorted case-insensitively within each level: the root's "S1",
    // "s1b", "S2", then "S1/S11", "S1/S12", "S2/S21", then "S1/S12/deep"; the file "S1/file.doc"
    // never appears.
    QTest::newRow("level by level") << tree << true
                                    << QStringList { "/S1/", "/s1b/", "/S2/", "/S1/S11/", "/S1/S12/", "/S2/S21/",
                                           "/S1/S12/deep/" };
    // Without recursion only the root's own subfolders are added.
    QTest::newRow("one level") << tree << false << QStringList { "/S1/", "/s1b/", "/S2/" };
    // Folders whose names start with a dot are neither added nor entered, at the top or further
    // down.
    QTest::newRow("hidden folder not entered")
        << QStringList { ".git/objects/", "src/.cache/", "src/a.doc" } << true << QStringList { "/src/" };
    QTest::newRow("no folders") << QStringList { "a.doc" } << true << QStringList();
}

void AddFolderTest::collectSubfolders()
{
    QFETCH(QStringList, entries);
    QFETCH(bool, recurse);
    QFETCH(QStringList, folders);
    QTemporaryDir dir;
    makeTree(dir.path(), entries);
    platform::CountingEventPump pump;

    // The list starts with the root alone; found folders are appended after it and the root stays
    // first.
    FolderList list { dir.path() + QLatin1Char('/') };
    AddFolder::CollectSubfolders(list, recurse, pump);

    QCOMPARE(list.first(), dir.path() + QLatin1Char('/'));
    QCOMPARE(relative(dir.path(), list.mid(1)), folders);
}

void AddFolderTest::collectSubfolders_linkLoopEnds()
{
    QTemporaryDir dir;
    makeTree(dir.path(), { "A/B/", "C/" });
    // A link back to an ancestor and a link to a sibling.
    QVERIFY(QFile::link(dir.path() + QStringLiteral("/A"), dir.path() + QStringLiteral("/A/B/up")));
    QVERIFY(QFile::link(dir.path() + QStringLiteral("/C"), dir.path() + QStringLiteral("/A/toC")));
    platform::CountingEventPump pump;

    FolderList list { dir.path() + QLatin1Char('/') };
    AddFolder::CollectSubfolders(list, true, pump);

    // Every real folder exactly once: "toC" and "up" lead to folders already collected.
    QCOMPARE(relative(dir.path(), list.mid(1)), (QStringList { "/A/", "/C/", "/A/B/" }));
}

void AddFolderTest::collectSubfolders_unreadableFolderKeepsCallersList()
{
    QTemporaryDir dir;
    makeTree(dir.path(), { "S1/", "plain.doc" });
    platform::CountingEventPump pump;
    // A file where a folder is expected cannot be enumerated (root reads any folder, so
    // permissions cannot make one unreadable here).
    const FolderList before { dir.path() + QLatin1Char('/'), dir.path() + QStringLiteral("/plain.doc/") };
    FolderList list = before;

    // After the ScanError the list still equals before: nothing found is appended, not even the
    // root's subfolder S1.
    QVERIFY_THROWS_EXCEPTION(ScanError, AddFolder::CollectSubfolders(list, true, pump));
    QCOMPARE(list, before);
}

void AddFolderTest::collectSubfolders_servicesEventLoopAndStops()
{
    QTemporaryDir dir;
    makeTree(dir.path(), { "S1/", "S2/", "a.doc" });
    platform::CountingEventPump pump;
    FolderList list { dir.path() + QLatin1Char('/') };
    AddFolder::CollectSubfolders(list, true, pump);
    // Root: once before its entries and once for each of its three entries; S1 and S2 once each
    // (empty); then once for each of the two collected folders.
    QCOMPARE(pump.services, 1 + 3 + 1 + 1 + 2);

    platform::CountingEventPump stopping;
    // The third service sets stop, which happens while the root's entries are still being listed.
    stopping.onService = [&] { stopping.stop = stopping.services == 3; };
    FolderList stopped { dir.path() + QLatin1Char('/') };
    AddFolder::CollectSubfolders(stopped, true, stopping);
    // No service follows the stop and no folder is appended, so only the root remains.
    QCOMPARE(stopping.services, 3);
    QCOMPARE(stopped.size(), 1);
}

void AddFolderTest::browseForFolder_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("result");

    // A cancelled prompt comes back as an empty path.
    QTest::newRow("cancel") << QString() << QString();
    QTest::newRow("folder") << "/home/user/docs"
                            << "/home/user/docs";
    // A trailing separator is dropped, but the root "/" is kept whole.
    QTest::newRow("trailing separator") << "/home/user/docs/"
                                        << "/home/user/docs";
    QTest::newRow("root") << "/"
                          << "/";
}

void AddFolderTest::browseForFolder()
{
    QFETCH(QString, chosen);
    QFETCH(QString, result);
    platform::ScriptedPrompts prompts;
    prompts.queueFolder(chosen);

    QCOMPARE(AddFolder::BrowseForFolder(prompts, QStringLiteral("Please select folder:")), result);
    // Exactly one folder prompt is shown, with the given caption as its text.
    QCOMPARE(prompts.records().size(), 1);
    QCOMPARE(prompts.records().first().text, QStringLiteral("Please select folder:"));
}

void AddFolderTest::repairRootSeparator_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("repaired");

    // A doubled separator at the start collapses to one; paths without it come back unchanged.
    QTest::newRow("root file") << "//a.doc"
                               << "/a.doc";
    QTest::newRow("root sub-folder") << "//S1/b.doc"
                                     << "/S1/b.doc";
    QTest::newRow("ordinary") << "/home/a.doc"
                              << "/home/a.doc";
}

void AddFolderTest::repairRootSeparator()
{
    QFETCH(QString, path);
    QFETCH(QString, repaired);
    QCOMPARE(AddFolder::RepairRootSeparator(path), repaired);
}

// As in the other tests, no display is needed.
QTEST_GUILESS_MAIN(AddFolderTest)
#include "tst_addfolder.moc"
