/*
 * Checks what the Word server puts on the clipboard when a whole document is selected and copied.
 * The clipboard must carry the platform content format, with rows, table numbers and pictures, and
 * also HTML and plain text. copyThroughServer drives the automation objects through Open,
 * wholestory, Copy, Close and Quit, then decodes the content-format data from the clipboard. Each
 * test copies one fixture and inspects either the decoded rows or the other clipboard formats.
 */
#include "WordTestSupport.h"

#include "platform/Content.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

namespace {

// Copies a document's whole story the way the picture mode does and returns the clipboard content.
platform::Content copyThroughServer(const QString &path)
{
    automation::ClassRegistry registry;
    servers::word::registerWordServer(registry);
    const automation::ObjectPtr word = registry.createObject(QStringLiteral("Word.Application"));
    const automation::ObjectPtr document
        = word->get(QStringLiteral("Documents")).toObject()->call(QStringLiteral("Open"), { path }).toObject();
    const automation::ObjectPtr selection = word->get(QStringLiteral("Selection")).toObject();
    // Copy needs a selection to work on, so wholestory has to select the whole document first.
    selection->call(QStringLiteral("wholestory"));
    selection->call(QStringLiteral("Copy"));
    document->call(QStringLiteral("Close"));
    word->call(QStringLiteral("Quit"));
    // The clipboard is read after Close and Quit, so the copied data must outlast both the
    // document and the instance.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Without clipboard data, or when decoding fails, an empty Content comes back, and the tests
    // then fail on their row checks.
    if (!data)
        return {};
    return platform::decodeContent(data->data(QString::fromLatin1(platform::kContentMimeType)))
        .value_or(platform::Content());
}

} // namespace

class TestWordCopy final : public QObject
{
    Q_OBJECT

private slots:
    void copyPictures_typesAndSizesFromTheirBytes();
    void copyOdtFrame_pictureInItsParagraph();
    void copyTables_rowsKeepTheirTableNumber();
    void copy_alsoGivesHtmlAndPlainText();
};

void TestWordCopy::copyPictures_typesAndSizesFromTheirBytes()
{
    const platform::Content content = copyThroughServer(fixture("docx_picture.docx"));
    QCOMPARE(content.rows.size(), 4);
    QCOMPARE(content.rows.at(0).cells, QStringList { QStringLiteral("Picture follows") });
    QCOMPARE(content.rows.at(0).pictures.size(), 1);
    const platform::Picture &first = content.rows.at(0).pictures.at(0);
    QCOMPARE(first.mimeType, QStringLiteral("image/png"));
    QCOMPARE(QSize(first.width, first.height), QSize(3, 2));
    QVERIFY(first.data.startsWith("\x89PNG"));
    // The same picture again, alone in its paragraph.
    QCOMPARE(content.rows.at(1).pictures.size(), 1);
    // The same picture used a second time must compare equal to the first.
    QCOMPARE(content.rows.at(1).pictures.at(0), first);
    // A picture in a table cell belongs to the table row.
    QCOMPARE(content.rows.at(2).table, 1);
    QCOMPARE(content.rows.at(2).pictures.size(), 1);
    // The picture in the table cell reports 40 by 25, unlike the 3 by 2 of the first picture.
    QCOMPARE(QSize(content.rows.at(2).pictures.at(0).width, content.rows.at(2).pictures.at(0).height), QSize(40, 25));
    // A picture whose part is missing is left out; its paragraph is not.
    QCOMPARE(content.rows.at(3).cells, QStringList { QStringLiteral("Missing picture") });
    QVERIFY(content.rows.at(3).pictures.isEmpty());
}

void TestWordCopy::copyOdtFrame_pictureInItsParagraph()
{
    const platform::Content content = copyThroughServer(fixture("odt_features.odt"));
    int found = 0;
    for (const platform::ContentRow &row : content.rows) {
        for (const platform::Picture &picture : row.pictures) {
            ++found;
            QCOMPARE(row.cells, QStringList { QStringLiteral("Anchor text") });
            QCOMPARE(picture.mimeType, QStringLiteral("image/png"));
            QCOMPARE(QSize(picture.width, picture.height), QSize(5, 4));
        }
    }
    QCOMPARE(found, 1);
}

void TestWordCopy::copyTables_rowsKeepTheirTableNumber()
{
    const platform::Content content = copyThroughServer(fixture("docx_tables.docx"));
    QList<int> tables;
    for (const platform::ContentRow &row : content.rows)
        tables.append(row.table);
    QCOMPARE(tables, (QList<int> { 0, 1, 1, 0, 2, 0 }));
    // Row 1 is the first row of table 1; its second cell holds the nested table's cells joined
    // with spaces between the words around them.
    QCOMPARE(content.rows.at(1).cells, (QStringList { QStringLiteral("a b"), QStringLiteral("x n1 n2 n3 y") }));
}

void TestWordCopy::copy_alsoGivesHtmlAndPlainText()
{
    copyThroughServer(fixture("docx_picture.docx"));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    // Plain text ends each row with \r\n and separates cells with \t. The empty second line is the
    // paragraph that holds only a picture, and "cell\t" ends in the empty cell that holds a
    // picture.
    QCOMPARE(data->text(), QStringLiteral("Picture follows\r\n\r\ncell\t\r\nMissing picture\r\n"));
    const QString html = data->html();
    QVERIFY2(html.contains(QStringLiteral("<p>Picture follows<img src=\"data:image/png;base64,")), qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("<table border=\"1\"><tr><td>cell</td><td><img")), qPrintable(html));
    // Three img tags for the three pictures that have data; the picture whose part is missing adds
    // none.
    QCOMPARE(html.count(QStringLiteral("<img")), 3);
}

QTEST_MAIN(TestWordCopy)
#include "tst_word_copy.moc"
