/*
 * Checks readDocument on single-file XML documents. 2003 XML and flat ODF fixtures must give the
 * same text as the matching package fixtures, and base64 pictures embedded in the XML must match
 * those of a .docx. XML bytes written to a file named saved.doc must be read, refused or failed
 * according to their root and structure. Text is compared through rangeText and visible from the
 * test helpers, and each paragraph ends with "\r" in the expected strings.
 */
#include "word/ContentText.h"
#include "servers/word/reader/FileReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace servers::word;
using namespace wordbinary_test;

namespace {

// Sums the pictures over all rows, since each picture is held by the row it was read with.
qsizetype pictureCount(const platform::Content &content)
{
    qsizetype count = 0;
    for (const platform::ContentRow &row : content.rows)
        count += row.pictures.size();
    return count;
}

// Paths are taken relative to the PARAGRID_TEST_DATA folder. Pictures are read only when asked, as
// the picture test does.
ReadResult readFixture(const QString &name, bool pictures = false)
{
    return readDocument(QStringLiteral(PARAGRID_TEST_DATA "/") + name, ReadOptions { .pictures = pictures });
}

} // namespace

class SingleXmlDocumentTest final : public QObject
{
    Q_OBJECT

private slots:
    void sameContentAsPackage_givesSameRows_data();
    void sameContentAsPackage_givesSameRows();
    void pictures_comeFromTheirBase64Data();
    void xmlFile_isReadOrRefusedByItsRoot_data();
    void xmlFile_isReadOrRefusedByItsRoot();
};

void SingleXmlDocumentTest::sameContentAsPackage_givesSameRows_data()
{
    // LibreOffice's saves of the .docx: numbered headings, lists with their labels, tables.
    QTest::addColumn<QString>("single");
    QTest::addColumn<QString>("package");
    QTest::newRow("2003 XML") << "wordxml_heading.xml"
                              << "fidelity/heading.docx";
    QTest::newRow("flat ODF") << "fodt_list.fodt"
                              << "fidelity/list.docx";
}

void SingleXmlDocumentTest::sameContentAsPackage_givesSameRows()
{
    QFETCH(QString, single);
    QFETCH(QString, package);
    const ReadResult fromSingle = readFixture(single);
    const ReadResult fromPackage = readFixture(package);
    QVERIFY2(fromSingle, qPrintable(fromSingle.detail));
    QVERIFY2(fromPackage, qPrintable(fromPackage.detail));
    // More than 10 rows rules out two empty or nearly empty results comparing equal.
    QVERIFY(fromSingle.content.rows.size() > 10);
    QCOMPARE(visible(rangeText(fromSingle.content)), visible(rangeText(fromPackage.content)));
}

void SingleXmlDocumentTest::pictures_comeFromTheirBase64Data()
{
    // The .docx picture fixture is the reference for both picture count and text.
    const ReadResult package = readFixture(QStringLiteral("docx_picture.docx"), true);
    QVERIFY(package);
    // Both single-file formats carry the picture as base64 inside the XML, which must decode to as
    // many pictures as the package holds.
    for (const char *name : { "wordxml_picture.xml", "fodt_picture.fodt" }) {
        const ReadResult read = readFixture(QString::fromUtf8(name), true);
        QVERIFY2(read, qPrintable(read.detail));
        QVERIFY(pictureCount(package.content) > 0);
        QCOMPARE(pictureCount(read.content), pictureCount(package.content));
        // Text is compared without visible, so even control characters must match.
        QCOMPARE(rangeText(read.content), rangeText(package.content));
    }
}

void SingleXmlDocumentTest::xmlFile_isReadOrRefusedByItsRoot_data()
{
    // These opening tags are reused by several rows, and each row closes its own root.
    const QByteArray word = "<w:wordDocument xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\">";
    const QByteArray office = "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                              "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">";
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ReadStatus>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("2003 XML named .doc") << QByteArray(
        "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Word.Document\"?>" + word
        + "<w:body><w:p><w:r><w:t>Hello</w:t></w:r></w:p></w:body></w:wordDocument>")
                                         << ReadStatus::Ok << "Hello\r";
    // A byte order mark and a comment before the root still let the file be read as flat ODF.
    QTest::newRow("flat ODF") << QByteArray("\xEF\xBB\xBF<!-- saved -->" + office
        + "<office:body><office:text><text:p>Flat</text:p></office:text></office:body>"
          "</office:document>")
                              << ReadStatus::Ok << "Flat\r";
    // The footnote and the comment are left out, the insertion is kept and the deletion is
    // dropped, giving "Main added".
    QTest::newRow("2003 notes and comments are not main text")
        << QByteArray("<w:wordDocument xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\" "
                      "xmlns:aml=\"http://schemas.microsoft.com/aml/2001/core\"><w:body><w:p><w:r><w:t>Main</w:t>"
                      "</w:r><w:r><w:footnote><w:p><w:r><w:t>note</w:t></w:r></w:p></w:footnote></w:r>"
                      "<aml:annotation w:type=\"Word.Comment\"><aml:content><w:p><w:r><w:t>comment</w:t></w:r></w:p>"
                      "</aml:content></aml:annotation><aml:annotation w:type=\"Word.Insertion\"><w:r><w:t> added</w:t>"
                      "</w:r></aml:annotation><aml:annotation w:type=\"Word.Deletion\"><w:r><w:delText>gone</w:delText>"
                      "</w:r></aml:annotation></w:p></w:body></w:wordDocument>")
        << ReadStatus::Ok << "Main added\r";
    // XML with an unknown root is read as plain text, markup included.
    QTest::newRow("other XML is text") << QByteArray("<note><to>me</to></note>\n") << ReadStatus::Ok
                                       << "<note><to>me</to></note>\r";
    // An entity declaration makes the file Unsupported, as it does for XML parts in packages.
    QTest::newRow("entities") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE w:wordDocument [<!ENTITY a \"aaaa\">]>"
        + word + "<w:body><w:p><w:r><w:t>&a;</w:t></w:r></w:p></w:body></w:wordDocument>")
                              << ReadStatus::Unsupported << "";
    // Cut off inside a paragraph, the XML is not well-formed and counts as Damaged.
    QTest::newRow("cut short") << QByteArray(word + "<w:body><w:p><w:r><w:t>Hel") << ReadStatus::Damaged << "";
    // A 2003 XML root without w:body has no text to read.
    QTest::newRow("no body") << QByteArray(word + "<w:docPr/></w:wordDocument>") << ReadStatus::Damaged << "";
    // A flat ODF body holding a spreadsheet instead of text is refused.
    QTest::newRow("spreadsheet") << QByteArray(
        office + "<office:body><office:spreadsheet/></office:body></office:document>")
                                 << ReadStatus::Unsupported << "";
    // 100000 unclosed paragraphs: the file is broken, and the test expects Damaged rather than a
    // limit.
    QByteArray deep = word + "<w:body>";
    for (int i = 0; i < 100000; ++i)
        deep += "<w:p>";
    QTest::newRow("deep nesting") << deep + "</w:body></w:wordDocument>" << ReadStatus::Damaged << "";
    // 10000 spans, all closed: the file is well-formed but nests too deep, which counts as
    // LimitExceeded.
    QByteArray closedDeep = office + "<office:body><office:text>";
    for (int i = 0; i < 10000; ++i)
        closedDeep += "<text:span>";
    for (int i = 0; i < 10000; ++i)
        closedDeep += "</text:span>";
    QTest::newRow("deep but well-formed")
        << closedDeep + "</office:text></office:body></office:document>" << ReadStatus::LimitExceeded << "";
}

void SingleXmlDocumentTest::xmlFile_isReadOrRefusedByItsRoot()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ReadStatus, status);
    QFETCH(QString, text);
    QTemporaryDir folder;
    // The .doc name does not match the contents, so the outcome must come from the bytes.
    QFile file(folder.filePath(QStringLiteral("saved.doc")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const ReadResult read = readDocument(file.fileName());
    QCOMPARE(read.status, status);
    // Successful reads compare their text, and failed ones must at least give a detail.
    if (read)
        QCOMPARE(visible(rangeText(read.content)), visible(text));
    else
        QVERIFY(!read.detail.isEmpty());
}

QTEST_GUILESS_MAIN(SingleXmlDocumentTest)
#include "SingleXmlDocumentTest.moc"
