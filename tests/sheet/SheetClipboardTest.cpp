/*
 * Tests the spreadsheet server's clipboard path: copying a used range through automation and
 * pasting it into another instance, the plain-text and HTML forms a copy offers, the order in
 * which Paste prefers the exact-cells, HTML and text formats, how structured content with tables
 * and pictures is laid out, and how HTML is turned into cells. Some tests drive the server through
 * automation objects made by newBook. Others call pasteAtSelection and cellsFromHtml directly on a
 * bare Worksheet or string. QTest runs init before each test, so every test starts from a new
 * registry and an empty clipboard.
 */
#include "SheetTestSupport.h"

#include "servers/sheet/HtmlCells.h"
#include "servers/sheet/SheetClipboard.h"
#include "servers/sheet/Worksheet.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

using namespace sheettest;
using servers::sheet::Worksheet;

// Copy and paste through the system clipboard: what UsedRange.Copy puts there, and what Paste
// makes of every format it takes.
class SheetClipboardTest final : public QObject
{
    Q_OBJECT

private slots:
    // A leftover clipboard from an earlier test would otherwise feed this test's Paste, and
    // pasteEmptyClipboard_fails could not fail.
    void init();
    void copyThenPaste_givesSameCellsInOtherInstance();
    void copy_offersPlainTextAndHtml();
    void pasteTwice_stacksBelow();
    void pasteContent_placesTablesAndPictures();
    void pasteFormats_data();
    void pasteFormats();
    void pasteEmptyClipboard_fails();
    void htmlCells_data();
    void htmlCells();
    void visibleWithoutWidgets_showsNothingAndKeepsWorking();

private:
    // Adds one workbook so that ActiveWorkbook and ActiveSheet resolve. It returns the
    // application, not the workbook.
    ObjectPtr newBook();

    // Replaced in each init, so objects made in one test never come from another test's registry.
    std::unique_ptr<automation::ClassRegistry> m_registry;
};

void SheetClipboardTest::init()
{
    m_registry = std::make_unique<automation::ClassRegistry>();
    servers::sheet::registerSheetServer(*m_registry);
    QGuiApplication::clipboard()->clear();
}

ObjectPtr SheetClipboardTest::newBook()
{
    const ObjectPtr excel = startExcel(*m_registry);
    excel->get("Workbooks").toObject()->call("Add");
    return excel;
}

void SheetClipboardTest::copyThenPaste_givesSameCellsInOtherInstance()
{
    const ObjectPtr hidden = newBook();
    const ObjectPtr source = activeSheet(hidden);
    // The cells are chosen to break a naive tab and newline format: a tab and a line break inside
    // cells, the split marker, emoji and CJK, an empty leading cell and a cell that is only CR LF.
    // The rows have 3, 2 and 1 cells, which usedCells gives back because it drops trailing empty
    // cells.
    const QList<QStringList> cells { { "tab\tinside", "line\nbreak", QStringLiteral("marker\u00B8kept") },
        { "", "😀 世界" }, { "\r\n" } };
    for (int r = 0; r < cells.size(); ++r) {
        for (int c = 0; c < cells[r].size(); ++c)
            source->get("Cells", { r + 1, c + 1 }).toObject()->put("Value", cells[r][c]);
    }
    source->get("UsedRange").toObject()->call("Copy");
    // The source instance is gone before the paste, so the second instance can only read what the
    // clipboard holds.
    hidden->call("Quit");

    const ObjectPtr result = newBook();
    activeSheet(result)->call("Paste");
    // An exact match means Paste read a richer format than the text form, which cannot tell a tab
    // inside a cell from a cell break.
    QCOMPARE(usedCells(activeSheet(result)), cells);
    // A successful paste marks the workbook as changed.
    QCOMPARE(result->get("ActiveWorkbook").toObject()->get("Saved").toBool(), false);
}

void SheetClipboardTest::copy_offersPlainTextAndHtml()
{
    const std::unique_ptr<QMimeData> data = servers::sheet::cellsMimeData({ { "a", "<b>" }, { "", "x\ny" } });
    // Cells are joined by tab and every row, the last one too, ends in CR LF. Cell text is not
    // escaped, so "x\ny" keeps its raw line break and the empty first cell gives the leading tab.
    QCOMPARE(data->text(), QStringLiteral("a\t<b>\r\n\tx\ny\r\n"));
    QVERIFY(data->html().contains(QStringLiteral("<td>&lt;b&gt;</td>")));
    QVERIFY(data->html().contains(QStringLiteral("<td>x<br>y</td>")));
    // Read back, the HTML gives the original grid, including the line break the text form cannot
    // carry.
    QCOMPARE(servers::sheet::cellsFromHtml(data->html()), (QList<QStringList> { { "a", "<b>" }, { "", "x\ny" } }));
}

void SheetClipboardTest::pasteTwice_stacksBelow()
{
    const ObjectPtr excel = newBook();
    const ObjectPtr sheet = activeSheet(excel);
    // Makes B2 the anchor of the first paste.
    sheet->get("Range", { "B2" }).toObject()->call("Select");
    // LF alone ends rows here, and the trailing one does not add an empty row.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\nc\n"));
    sheet->call("Paste");
    QGuiApplication::clipboard()->setText(QStringLiteral("d"));
    // Lands at B4: after a paste the selection moves to the anchor column of the row below the
    // pasted block.
    sheet->call("Paste");
    // The used range starts at A1 here, so the grid has an empty first row and an empty first
    // column.
    QCOMPARE(usedCells(sheet), (QList<QStringList> { {}, { "", "a", "b" }, { "", "c" }, { "", "d" } }));
    // The next paste would go to B5.
    QGuiApplication::clipboard()->setText(QStringLiteral("e"));
    sheet->call("Paste");
    QCOMPARE(cellText(sheet, 5, 2), QStringLiteral("e"));
}

void SheetClipboardTest::pasteContent_placesTablesAndPictures()
{
    const platform::Picture tall { "png-bytes", "image/png", 30, 45 }; // covers 3 rows of 20 px
    const platform::Picture small { "png", "image/png", 10, 10 }; // 1 row
    platform::Content content;
    // Six content rows: a title, two table rows, a row with only the tall picture, a text row with
    // the small picture and a last text row.
    content.rows = { { { "Title" }, 0, {} }, { { "h1", "h2" }, 1, {} }, { { "c1", "c2" }, 1, {} },
        { { "" }, 0, { tall } }, { { "beside" }, 0, { small } }, { { "after" }, 0, {} } };
    QMimeData data;
    data.setData(platform::kContentMimeType, platform::encodeContent(content));
    // Set alongside the content format so that the test shows the content format wins.
    data.setText(QStringLiteral("ignored, the exact content comes first"));

    Worksheet sheet(QStringLiteral("Sheet1"));
    // Worksheet indexes are 0-based, unlike automation Cells, so (1, 1) is B2 and cell(1, 1) reads
    // that same cell.
    sheet.select(1, 1); // B2
    servers::sheet::pasteAtSelection(sheet, &data);

    QCOMPARE(sheet.cell(1, 1), QStringLiteral("Title"));
    QCOMPARE(sheet.row(2), (QStringList { "", "h1", "h2" }));
    QCOMPARE(sheet.row(3), (QStringList { "", "c1", "c2" }));
    // Only the two picture rows place pictures. The tall one sits at row 4 in the anchor column 1,
    // and because it covers rows 4 to 6, "beside" goes to row 7.
    QCOMPARE(sheet.pictures().size(), size_t(2));
    QCOMPARE(sheet.pictures()[0].row, 4);
    QCOMPARE(sheet.pictures()[0].column, 1);
    QCOMPARE(sheet.pictures()[0].picture, tall);
    // Rows 5 and 6 stay free under the tall picture; a picture beside text goes right of it.
    QCOMPARE(sheet.cell(7, 1), QStringLiteral("beside"));
    QCOMPARE(sheet.pictures()[1].row, 7);
    QCOMPARE(sheet.pictures()[1].column, 2);
    QCOMPARE(sheet.cell(8, 1), QStringLiteral("after"));
    // Rows 0 to 8 are in use, so there are 9 rows. The selection moves to row 9 in anchor column
    // 1, where a next paste would start.
    QCOMPARE(sheet.rowCount(), 9);
    QCOMPARE(sheet.selectedRow(), 9);
    QCOMPARE(sheet.selectedColumn(), 1);
}

void SheetClipboardTest::pasteFormats_data()
{
    QTest::addColumn<QString>("cells"); // exact cell format, "" for none, "damaged" for bad bytes
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("expected");

    QTest::newRow("plain text") << ""
                                << ""
                                << "a\tb\r\nc\r\n"
                                << QList<QStringList> { { "a", "b" }, { "c" } };
    // A lone CR separates rows just as CR LF does.
    QTest::newRow("plain CR lines") << ""
                                    << ""
                                    << "a\rb" << QList<QStringList> { { "a" }, { "b" } };
    // HTML wins over text whenever it yields cells.
    QTest::newRow("html before text") << ""
                                      << "<table><tr><td>1</td><td>2</td></tr></table>"
                                      << "x" << QList<QStringList> { { "1", "2" } };
    // HTML with no text in it gives no cells, so Paste falls back to the text.
    QTest::newRow("empty html falls to text") << ""
                                              << "<img src=x>"
                                              << "x" << QList<QStringList> { { "x" } };
    // The exact cells format wins over both others, and a tab inside it stays within one cell.
    QTest::newRow("cells before html") << "exact"
                                       << "<p>h</p>"
                                       << "t" << QList<QStringList> { { "exact\tcell" } };
    // A cells payload with its last byte cut does not decode and is skipped whole. With no HTML,
    // the text is used.
    QTest::newRow("damaged cells fall to text") << "damaged"
                                                << ""
                                                << "t" << QList<QStringList> { { "t" } };
}

void SheetClipboardTest::pasteFormats()
{
    QFETCH(QString, cells);
    QFETCH(QString, html);
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, expected);
    QMimeData data;
    if (cells == u"exact")
        data.setData(platform::kCellsMimeType, platform::encodeCells({ { "exact\tcell" } }));
    else if (cells == u"damaged")
        data.setData(platform::kCellsMimeType, platform::encodeCells({ { "exact" } }).chopped(1));
    // An empty column means the format is absent, not set to an empty value.
    if (!html.isEmpty())
        data.setHtml(html);
    if (!text.isEmpty())
        data.setText(text);
    // A new sheet's selection starts at row 0, column 0, so the pasted rows start at row 0.
    Worksheet sheet(QStringLiteral("Sheet1"));
    servers::sheet::pasteAtSelection(sheet, &data);
    QList<QStringList> got;
    for (int r = 0; r < sheet.rowCount(); ++r)
        got.append(sheet.row(r));
    QCOMPARE(got, expected);
    // The selection ends on the row after the block, so its index equals the number of pasted
    // rows.
    QCOMPARE(sheet.selectedRow(), expected.size());
}

void SheetClipboardTest::pasteEmptyClipboard_fails()
{
    const ObjectPtr excel = newBook();
    // init left the clipboard empty, so Paste must throw an AutomationError.
    const QString failure = failureOf([&] { activeSheet(excel)->call("Paste"); });
    QVERIFY2(failure.contains(QStringLiteral("Nothing to paste")), qPrintable(failure));
    // A failed paste leaves the workbook unchanged.
    QCOMPARE(excel->get("ActiveWorkbook").toObject()->get("Saved").toBool(), true);
}

void SheetClipboardTest::htmlCells_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QList<QStringList>>("expected");

    // Title, style and comment content are dropped. The two literals join into "a &amp;  b", whose
    // run of spaces collapses to one. Each paragraph becomes a row, and the decimal and hex
    // references are decoded.
    QTest::newRow("paragraphs and entities") << "<html><head><title>t</title><style>p{}</style></head><body><p>a &amp; "
                                                " b</p>\n<p>&lt;c&gt;&#233;&#x4E16;</p>"
                                                "<!-- <p>no</p> --></body></html>"
                                             << QList<QStringList> { { "a & b" }, { QStringLiteral("<c>é世") } };
    // A th counts as a cell, cell text is trimmed, and a br becomes a line break without the
    // spaces around it. An empty td keeps its place, and text after the table becomes its own row.
    QTest::newRow("table among paragraphs")
        << "<p>before</p><table><tr><th>h</th><td> x <br> y </td></tr>\n<tr><td></td><td>z</td></tr></table>after"
        << QList<QStringList> { { "before" }, { "h", "x\ny" }, { "", "z" }, { "after" } };
    // The inner table's cells join with a space under the outer cell's text after a line break,
    // giving one cell.
    QTest::newRow("nested table flattened")
        << "<table><tr><td>out<table><tr><td>in1</td><td>in2</td></tr></table></td></tr></table>"
        << QList<QStringList> { { "out\nin1 in2" } };
    // A new td or tr closes the open one.
    QTest::newRow("unclosed markup") << "<table><tr><td>a<td>b<tr><td>c"
                                     << QList<QStringList> { { "a", "b" }, { "c" } };
    // An incomplete tag at the end is dropped without losing the text before it.
    QTest::newRow("truncated tag") << "<p>text</p><tab" << QList<QStringList> { { "text" } };
    // An unknown name, a zero code and a bare ampersand all stay as written.
    QTest::newRow("unknown entity kept") << "&bogus; &#0; &" << QList<QStringList> { { "&bogus; &#0; &" } };
}

void SheetClipboardTest::htmlCells()
{
    QFETCH(QString, html);
    QFETCH(QList<QStringList>, expected);
    QCOMPARE(servers::sheet::cellsFromHtml(html), expected);
}

void SheetClipboardTest::visibleWithoutWidgets_showsNothingAndKeepsWorking()
{
    // This program runs a QGuiApplication only, like the headless command: no window can exist.
    QVERIFY(!QCoreApplication::instance()->inherits("QApplication"));
    const ObjectPtr excel = newBook();
    // Setting Visible succeeds and reads back true even though no window can be shown.
    excel->put("Visible", true);
    QCOMPARE(excel->get("Visible").toBool(), true);
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    activeSheet(excel)->call("Paste");
    QCOMPARE(cellText(activeSheet(excel), 1, 1), QStringLiteral("x"));
}

// The clipboard needs a QGuiApplication; widgets are deliberately absent.
int main(int argc, char **argv)
{
    // Written by hand rather than with QTEST_MAIN, which builds a QApplication when the widgets
    // module is linked and would break the check in the last test.
    QGuiApplication app(argc, argv);
    SheetClipboardTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "SheetClipboardTest.moc"
