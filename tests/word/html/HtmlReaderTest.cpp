/*
 * Checks the HTML and single-file web page readers with QtTest. Each *_data slot fills named rows,
 * and the slot of the same name without the suffix runs once per row, taking its columns with
 * QFETCH. Pages go in as bytes through readHtml or readDocumentBytes, or as fixture paths through
 * readDocument. The text that comes out is flattened by rangeText, with \r ending each row and \t
 * between cells. Other slots check where pictures may come from, how a charset is chosen, that
 * hostile pages end in a limit status with a detail, how sniffFormat tells formats apart, and that
 * cut-off files do not crash.
 */
#include "word/ContentText.h"

#include "servers/word/html/HtmlReader.h"
#include "servers/word/html/HtmlTree.h"
#include "servers/word/html/MhtReader.h"
#include "servers/word/reader/FileReader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace servers::word;
using namespace wordbinary_test;

// These declarations let QTest::addColumn and QFETCH carry the two enums as column values.
Q_DECLARE_METATYPE(servers::word::ReadStatus)
Q_DECLARE_METATYPE(servers::word::DocumentFormat)

class HtmlReaderTest final : public QObject
{
    Q_OBJECT

private slots:
    void readPage_givesRows_data();
    void readPage_givesRows();
    void readFixture_givesRangeText_data();
    void readFixture_givesRangeText();
    void readConvertedDocx_givesTheDocxRows();
    void readPictures_onlyFromDataAndBesideThePage();
    void readPictures_neverLeaveThePageFolderOrBlock();
    void readCharset_followsBomThenMetaThenContainer_data();
    void readCharset_followsBomThenMetaThenContainer();
    void readHostile_staysWithinLimits_data();
    void readHostile_staysWithinLimits();
    void sniff_tellsPagesFromText_data();
    void sniff_tellsPagesFromText();
    void readEveryPrefix_neverCrashes_data();
    void readEveryPrefix_neverCrashes();
};

// In the first row, "a  b\n c " collapses to "a b c" and each <br> ends a row. A div around a
// paragraph splits into the rows d, e and f, and the two empty paragraphs together give only one
// empty row.
void HtmlReaderTest::readPage_givesRows_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blocks, white space, breaks")
        << QByteArray("<p>a  b\n c </p><p>x<br>y<br></p><div>d<p>e</p>f</div><p></p><p><br></p><p>z</p>")
        << "a b c\rx\ry\rd\re\rf\r\rz\r";
    QTest::newRow("headings and loose text")
        << QByteArray("<h1>Title</h1>Loose <i>text</i><span> more</span>") << "Title\rLoose text more\r";
    // Cells of a nested table join their outer cell with spaces, and a <br> inside a cell also
    // becomes a space. A colspan cell stays one cell, and the text on either side of the table
    // forms rows of its own.
    QTest::newRow("nested tables flattened")
        << QByteArray("<p>Before<table><tr><td>A1</td><td>B1<table><tr><td>n1</td><td>n2</td></tr></table>tail</td>"
                      "</tr><tr><td colspan=2>wide<br>two</td></table>After")
        << "Before\rA1\tB1 n1 n2 tail\rwide two\rAfter\r";
    // Labels follow the markup: type=a gives "a.", value=7 sets that item's number, start=3 with
    // reversed counts down 3 then 2, and the upper-roman style gives "I.". Items of <ul> get no
    // label.
    QTest::newRow("list numbers") << QByteArray(
        "<ol><li>one<li>two<ol type=a><li>x</ol><li value=7>seven</ol><ul><li>bullet</ul>"
        "<ol start=3 reversed><li>c<li>b</ol><ol style='list-style-type: upper-roman'><li><p>I</p></ol>")
                                  << "1. one\r2. two\ra. x\r7. seven\rbullet\r3. c\r2. b\rI. I\r";
    // "Display: None" shows the style check ignores case. A tag inside script text and a comment
    // inside a paragraph add nothing.
    QTest::newRow("nothing from scripts, styles, comments, hidden")
        << QByteArray("<style>p{}</style><script>var x='<p>no</p>';</script><p>yes<!-- no --></p><p hidden>no</p>"
                      "<div style='Display: None'>no</div><template><p>no</p></template><noscript>no</noscript>")
        << "yes\r";
    // Spaces and tabs stay as written, and each newline inside <pre> ends a row without adding an
    // empty one at the end.
    QTest::newRow("preformatted") << QByteArray("<pre>  a  b\n\tc\n</pre>") << "  a  b\r\tc\r";
    // &shy; vanishes and joins A to B, and &nbsp; stays U+00A0 instead of a plain space. A
    // paragraph holding only &nbsp; gives an empty row.
    QTest::newRow("entities, soft hyphen, no-break space alone")
        << QByteArray("<p>&amp;&lt;&eacute;&#x41;&shy;B&nbsp;C</p><p>&nbsp;</p>")
        << QString::fromUtf8("&<éAB\u00A0C\r\r");
}

void HtmlReaderTest::readPage_givesRows()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, expected);
    const ReadResult read = readHtml(page, true);
    // A ReadResult tests true on success; on failure its detail is printed.
    QVERIFY2(read, qPrintable(read.detail));
    // Both sides pass through the same visible() step before they are compared.
    QCOMPARE(visible(rangeText(read.content)), visible(expected));
}

void HtmlReaderTest::readFixture_givesRangeText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    // A word processor's web page: conditional comments, written list labels, tabs and runs of
    // spaces as styled spans, notes and a page break.
    QTest::newRow("word processor's page")
        << "html_word.htm"
        << QString::fromUtf8("Café café   spaced\ttabbed – dash\r\r1. First item\ra. Inner item\rBullet item\r"
                             "Line one\rLine two\r\rA1\tB1 first B1 second\rMerged\rVisible\rAfter page break\r");
    QTest::newRow("windows-1251") << "html_cp1251.htm" << QString::fromUtf8("Привет, мир\rЦена: 5 €\r");
    // The quoted-printable soft line break must vanish, leaving the long sentence in one row.
    QTest::newRow("single-file page") << "mht_common.mht"
                                      << QString::fromUtf8("Café text that runs on long enough for a quoted-printable "
                                                           "soft line break to be written into it\r\rA1\tB1\r\r");
}

void HtmlReaderTest::readFixture_givesRangeText()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    // PARAGRID_TEST_DATA must expand to a string literal, since it is pasted next to "/" at
    // compile time.
    const ReadResult read = readDocument(QStringLiteral(PARAGRID_TEST_DATA "/") + file);
    QVERIFY2(read, qPrintable(read.detail));
    QCOMPARE(visible(rangeText(read.content)), visible(expected));
}

// LibreOffice's web page of a .docx: the same rows as the .docx itself.
void HtmlReaderTest::readConvertedDocx_givesTheDocxRows()
{
    const ReadResult docx = readDocument(QStringLiteral(PARAGRID_TEST_DATA "/docx_common.docx"));
    const ReadResult html = readDocument(QStringLiteral(PARAGRID_TEST_DATA "/html_libreoffice.html"));
    QVERIFY2(docx && html, qPrintable(docx.detail + html.detail));
    // The .docx reading is the expected text, so a change in either reader's output fails this
    // comparison.
    QCOMPARE(visible(rangeText(html.content)), visible(rangeText(docx.content)));
}

void HtmlReaderTest::readPictures_onlyFromDataAndBesideThePage()
{
    // Nothing may connect to a server the page names: one listens where its remote picture lives.
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    QVERIFY(server >= 0);
    // The zeroed address leaves the port at 0, so bind takes any free loopback port, and
    // getsockname reads back the one given.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The socket listens before the page is read, so any connection the reader tried would wait in
    // the backlog for accept.
    QVERIFY(::bind(server, reinterpret_cast<sockaddr *>(&address), length) == 0 && ::listen(server, 4) == 0);
    QVERIFY(::getsockname(server, reinterpret_cast<sockaddr *>(&address), &length) == 0);
    QByteArray page = fixture(QStringLiteral("html_pictures.html"));
    // The live port replaces the fixture's port 9, so a fetch of the remote picture would reach
    // this socket.
    page.replace("127.0.0.1:9", "127.0.0.1:" + QByteArray::number(ntohs(address.sin_port)));
    ReadOptions options;
    // folder names where the page's relative picture paths are looked up.
    options.folder = QStringLiteral(PARAGRID_TEST_DATA);
    const ReadResult read = readDocumentBytes(page, options);
    QVERIFY2(read, qPrintable(read.detail));
    QList<QSize> sizes;
    for (const platform::ContentRow &row : read.content.rows)
        for (const platform::Picture &picture : row.pictures)
            sizes.append(QSize(picture.width, picture.height));
    // Exactly two pictures, 4 by 3 and then 2 by 5, must come out in this order.
    QCOMPARE(sizes, (QList<QSize> { QSize(4, 3), QSize(2, 5) }));
    // The socket is non-blocking, so accept returns -1 at once when nothing was queued, which
    // shows the reader never connected.
    const int connection = ::accept(server, nullptr, nullptr);
    ::close(server);
    QCOMPARE(connection, -1);
    QCOMPARE(read.content.rows.first().cells.first(), QStringLiteral("Beside the page"));

    // Without a folder, only the data: URL gives a picture; the same holds in a single-file page.
    QCOMPARE(readDocumentBytes(page).content.rows.at(1).pictures.size(), 1);
    const ReadResult mht = readDocument(QStringLiteral(PARAGRID_TEST_DATA "/mht_common.mht"));
    // value(0) gives a default Picture when the row has none, so a missing picture fails the
    // comparison instead of reading out of range.
    QCOMPARE(mht.content.rows.at(1).pictures.value(0).width, 4);
    QCOMPARE(mht.content.rows.at(3).pictures.value(0).height, 5);
}

// Links out of the folder, a FIFO named like a picture and a NUL that would cut the name short.
void HtmlReaderTest::readPictures_neverLeaveThePageFolderOrBlock()
{
    // QTemporaryDir deletes the folder and its contents when the test ends.
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QByteArray picture = fixture(QStringLiteral("html_pictures_files/red box.png"));
    QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("page")));
    // outside.png lies one level above the page folder and inside.png within it. Both hold the
    // same bytes, so only where a file lies decides whether it may be read.
    for (const char *name : { "outside.png", "page/inside.png" }) {
        QFile file(temp.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(picture) == picture.size());
    }
    const QByteArray folder = QFile::encodeName(temp.filePath(QStringLiteral("page")));
    // The relative target resolves against page/, so the link points at outside.png above the page
    // folder.
    QCOMPARE(::symlink("../outside.png", (folder + "/link.png").constData()), 0);
    // Opening this FIFO for reading would wait for a writer that never comes, so a reader that
    // opened it would hang here.
    QCOMPARE(::mkfifo((folder + "/pipe.png").constData(), 0600), 0);
    QFile page(temp.filePath(QStringLiteral("page/page.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    // The four images are the link, the FIFO, a %00 that a C string would end at before the ../
    // steps, and a path through a folder sub that does not exist.
    page.write("<html><body><p><img src=link.png><img src=pipe.png><img src='inside.png%00/../../outside.png'>"
               "<img src='sub/../inside.png'></p></body></html>");
    page.close();
    const ReadResult read = readDocument(page.fileName());
    QVERIFY2(read, qPrintable(read.detail));
    // Of the four images, exactly one may yield a picture.
    QCOMPARE(read.content.rows.value(0).pictures.size(), 1);
}

void HtmlReaderTest::readCharset_followsBomThenMetaThenContainer_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("outer");
    QTest::addColumn<QString>("expected");
    // Each row sets a byte order mark, a meta charset and the container's label against each
    // other, and the expected text shows which one won.
    const QByteArray meta1252 = "<meta charset=windows-1252><p>";
    // The byte order mark wins, so \xC3\xA9 is read as UTF-8 é although the meta says
    // windows-1252.
    QTest::newRow("byte order mark over meta") << "\xEF\xBB\xBF" + meta1252 + "\xC3\xA9" << QByteArray("koi8-r") << "é";
    QTest::newRow("meta over container") << meta1252 + "\xE9" << QByteArray("koi8-r") << "é";
    // An iso-8859-1 label is read as windows-1252, so \x80 gives € instead of a control character.
    QTest::newRow("Latin-1 read as Windows-1252")
        << QByteArray("<meta charset='iso-8859-1'><p>\x80") << QByteArray() << "€";
    QTest::newRow("container") << QByteArray("<p>\xC1\xC2") << QByteArray("koi8-r") << "аб";
    // The unknown label is ignored, and reading falls back to UTF-8.
    QTest::newRow("unknown label, then UTF-8")
        << QByteArray("<meta charset=x-nonsense><p>\xC3\xA9") << QByteArray() << "é";
    // The stray \xFF and the \xC3 cut off at the end each become their own U+FFFD.
    QTest::newRow("broken UTF-8 declared")
        << QByteArray("<meta charset=utf-8><p>a\xFF\xC3") << QByteArray() << "a\uFFFD\uFFFD";
    // Bytes that are not valid UTF-8 and carry no declaration are read as a single-byte legacy
    // charset.
    QTest::newRow("undeclared legacy") << QByteArray("<p>na\xEFve caf\xE9") << QByteArray() << "naïve café";
}

void HtmlReaderTest::readCharset_followsBomThenMetaThenContainer()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, outer);
    QFETCH(QString, expected);
    // The fourth argument passes the container's label, and an empty outer gives no label at all.
    const ReadResult read = readHtml(page, false, {}, outer);
    QVERIFY2(read, qPrintable(read.detail));
    QCOMPARE(read.content.rows.value(0).cells.value(0), expected);
}

void HtmlReaderTest::readHostile_staysWithinLimits_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<ReadStatus>("status");
    QTest::addColumn<QString>("detail");
    QTest::newRow("deep nesting") << QByteArray("<div>").repeated(200000) + "x" << ReadStatus::LimitExceeded
                                  << "nests its elements too deeply";
    // Each round opens 500 divs and then closes 500 spans that were never opened. The divs stay
    // open, so 200 rounds nest 100000 deep and must still hit the depth limit.
    QTest::newRow("stray end tags do not hide nesting")
        << (QByteArray("<div>").repeated(500) + QByteArray("</span>").repeated(500)).repeated(200)
        << ReadStatus::LimitExceeded << "too deeply";
    QTest::newRow("many attributes") << "<p " + QByteArray(" a").repeated(3000) + ">x" << ReadStatus::LimitExceeded
                                     << "attributes";
    // One more empty <b></b> pair than kMaxElements must exceed the element count.
    QTest::newRow("a million tiny tags") << QByteArray("<b></b>").repeated(htmllimits::kMaxElements + 1)
                                         << ReadStatus::LimitExceeded << "elements";
    // The three bytes of "<p>" before kMaxPageBytes of text put the page just over the byte limit.
    QTest::newRow("too large") << QByteArray("<p>") + QByteArray(htmllimits::kMaxPageBytes, 'x') << ReadStatus::TooLarge
                               << "bytes of text";
    // An empty detail column accepts any detail, since every QString contains the empty string.
    QTest::newRow("huge attribute") << "<p title=\"" + QByteArray(4 * 1024 * 1024, 'a') + "\">kept" << ReadStatus::Ok
                                    << "";
    QTest::newRow("drawings in comments, empty elements written as <x/>")
        << QByteArray("<!--[if gte vml 1]><v:shape><v:imagedata src=x/></v:shape><![endif]--><o:p/>x<br/>")
               .repeated(20000)
        << ReadStatus::Ok << "";
    // These 150000 start tags of paragraphs, items and cells, none of them closed, must still read
    // with status Ok.
    QTest::newRow("many unclosed paragraphs and items")
        << QByteArray("<p>a<li>b<td>c").repeated(50000) << ReadStatus::Ok << "";
}

void HtmlReaderTest::readHostile_staysWithinLimits()
{
    QFETCH(QByteArray, page);
    QFETCH(ReadStatus, status);
    QFETCH(QString, detail);
    const ReadResult read = readHtml(page, true);
    QVERIFY2(read.status == status, qPrintable(read.detail));
    QVERIFY2(read.detail.contains(detail), qPrintable(read.detail));
}

void HtmlReaderTest::sniff_tellsPagesFromText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<DocumentFormat>("format");
    QTest::newRow("doctype") << QByteArray("\xEF\xBB\xBF\n<!DOCTYPE html><p>x") << DocumentFormat::Html;
    QTest::newRow("comment and xml declaration first")
        << QByteArray("<?xml version='1.0'?><!-- saved --><HTML xmlns='http://www.w3.org/1999/xhtml'>")
        << DocumentFormat::Html;
    // The length 14 is given because the NULs would end a C string early: 2 bytes of byte order
    // mark plus 6 characters of 2 bytes each.
    QTest::newRow("utf-16") << QByteArray("\xFF\xFE<\0h\0t\0m\0l\0>\0", 14) << DocumentFormat::Html;
    // A tag named inside ordinary prose is not enough to call the bytes a page.
    QTest::newRow("text that mentions a tag") << QByteArray("Use <html> to start a page.") << DocumentFormat::Text;
    // Behind the same XML declaration, an HTML root gives Html and this other root gives Text.
    QTest::newRow("other xml") << QByteArray("<?xml version='1.0'?><w:wordDocument>") << DocumentFormat::Text;
    // MIME-Version together with a multipart/related type marks a single-file page. The mail
    // header row below lacks both and stays Text.
    QTest::newRow("mime") << QByteArray("From: <Saved>\r\nMIME-Version: 1.0\r\nContent-Type: multipart/related;\r\n"
                                        "\tboundary=\"b\"\r\n\r\n--b\r\n")
                          << DocumentFormat::Mht;
    QTest::newRow("mail header without MIME") << QByteArray("Subject: notes\n\nText") << DocumentFormat::Text;
}

void HtmlReaderTest::sniff_tellsPagesFromText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(DocumentFormat, format);
    QCOMPARE(sniffFormat(bytes), format);
}

void HtmlReaderTest::readEveryPrefix_neverCrashes_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("word page") << "html_word.htm";
    QTest::newRow("single-file page") << "mht_common.mht";
}

void HtmlReaderTest::readEveryPrefix_neverCrashes()
{
    QFETCH(QString, file);
    const QByteArray whole = fixture(file);
    QVERIFY(!whole.isEmpty());
    // Lengths 0, 7, 14 and so on below the full size are tried, so the empty input is included and
    // the whole file is not.
    for (qsizetype length = 0; length < whole.size(); length += 7) {
        const ReadResult read = readDocumentBytes(whole.left(length));
        // Each prefix must either read or fail with a detail, and the message names the length
        // that broke.
        QVERIFY2(read || !read.detail.isEmpty(), qPrintable(QString::number(length)));
    }
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(HtmlReaderTest)
#include "HtmlReaderTest.moc"
