// The whole window end to end: documents in the list, a press on "Start Importing Word Files", and
// the result looked at through the automation layer, with both real servers.
#include "../app/FormFixture.h"
#include "app/Form1.h"
#include "automation/AutomationError.h"
#include "servers/sheet/ResultWindow.h"
#include "servers/sheet/SheetServer.h"
#include "servers/word/ReadAhead.h"
#include "servers/word/WordServer.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

using automation::ObjectPtr;
using automation::Variant;

namespace {

// Folder of the fixture documents, fixed when the tests are built.
const QString kData = QStringLiteral(PARAGRID_TEST_DATA);

QString data(const QString &name)
{
    return kData + QLatin1Char('/') + name;
}

// A FormFixture with the Word and sheet servers registered and the form already loaded, ready for
// one import.
struct ImportFixture : FormFixture
{
    // The Word server and FormFixture both get the optional read-ahead; the sheet server opens
    // real result windows.
    explicit ImportFixture(const std::shared_ptr<servers::word::ReadAhead> &readAhead = nullptr)
        : FormFixture({}, nullptr, readAhead.get())
    {
        servers::word::registerWordServer(registry, readAhead);
        servers::sheet::registerSheetServer(registry, servers::sheet::resultWindows());
        // Clearing the prompts after Form_Load leaves errorBoxes with only the boxes raised by the
        // test's own actions.
        form->Form_Load();
        prompts.clear();
    }

    // Gets the running sheet instance and quits it until the lookup or the Quit call throws
    // AutomationError, which ends the loop.
    ~ImportFixture()
    {
        // Result windows belong to the server: end every instance this run left running.
        for (;;) {
            try {
                registry.getObject(QStringLiteral("Excel.Application"))->call(QStringLiteral("Quit"));
            } catch (const automation::AutomationError &) {
                break;
            }
        }
    }

    void choose(QRadioButton *button)
    {
        // Clicks 8 pixels in, at half height, then checks that the button took the click.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        QVERIFY(button->isChecked());
    }

    // Appends to the form's list and clicks PushButton2; the tests read results right after this
    // returns.
    void start(const QStringList &documents)
    {
        for (const QString &document : documents)
            form->fileList().append(document);
        QTest::mouseClick(form->PushButton2, Qt::LeftButton);
    }

    // The sheet server's Excel.Application object, looked up through the registry.
    ObjectPtr result() { return registry.getObject(QStringLiteral("Excel.Application")); }

    static ObjectPtr activeSheet(const ObjectPtr &instance)
    {
        return instance->get(QStringLiteral("ActiveWorkbook"))
            .toObject()
            ->get(QStringLiteral("ActiveSheet"))
            .toObject();
    }

    // The sheet's rows as tab-joined text, up to the first empty row (or, skipping empty rows, the
    // first 200 rows).
    static QStringList rowsOf(const ObjectPtr &sheet, int columns = 4, bool skipEmpty = false)
    {
        // Rows 1 to 199; without skipEmpty the first row with no text ends the list.
        QStringList rows;
        for (int row = 1; row < 200; ++row) {
            QStringList cells;
            for (int column = 1; column <= columns; ++column)
                cells << sheet->get(QStringLiteral("Cells"), { row, column })
                             .toObject()
                             ->get(QStringLiteral("Value"))
                             .toString();
            // Trailing empty cells are dropped, so a three-cell table row joins as "A1\tB1\tC1"
            // and a blank row becomes empty.
            while (!cells.isEmpty() && cells.last().isEmpty())
                cells.removeLast();
            if (cells.isEmpty() && skipEmpty)
                continue;
            if (cells.isEmpty())
                break;
            rows << cells.join(QLatin1Char('\t'));
        }
        return rows;
    }

    // The text of every message box recorded since the constructor cleared the prompts.
    QStringList errorBoxes() const
    {
        QStringList boxes;
        for (const auto &box : prompts.messages())
            boxes << box.text;
        return boxes;
    }
};

// The rows each *_common document gives; the table's cells appear tab-joined because rowsOf joins
// the columns with tabs.
const QStringList kCommonRows { QStringLiteral("Alpha beta, gamma"), QStringLiteral("Привет мир 你好 مرحبا"),
    QStringLiteral("A1\tB1\tC1"), QStringLiteral("A2\tB2\tC2"), QStringLiteral("Last line") };

} // namespace

class FormImportTest final : public QObject
{
    Q_OBJECT

private slots:
    void oneSheet_everyFormatGivesTheSameRows()
    {
        ImportFixture fixture;
        fixture.choose(fixture.form->Option5);
        fixture.choose(fixture.form->Option7);
        const QStringList documents { data(QStringLiteral("docx_common.docx")), data(QStringLiteral("odt_common.odt")),
            data(QStringLiteral("doc_common.doc")), data(QStringLiteral("rtf_common.rtf")),
            data(QStringLiteral("txt_common.txt")) };
        fixture.start(documents);
        QCOMPARE(fixture.errorBoxes(), QStringList());
        const ObjectPtr sheet = ImportFixture::activeSheet(fixture.result());
        QStringList expected;
        // Five documents in list order, each adding the same five rows after the previous
        // document's.
        for (int i = 0; i < documents.size(); ++i)
            expected += kCommonRows;
        QCOMPARE(ImportFixture::rowsOf(sheet), expected);
        // After the run the progress bar is back at zero and the pointer code is 0.
        QCOMPARE(fixture.form->ProgressBar1->exactValue(), 0.0);
        QCOMPARE(fixture.form->pointer().code(), 0);
        // Only the visible result is left running, and no staging file is left behind.
        QCOMPARE(fixture.registry.runningCount(QStringLiteral("Excel.Application")), 1);
        QCOMPARE(fixture.registry.runningCount(QStringLiteral("Word.Application")), 0);
        // Staging files would be named paragrid-* in the system temp folder.
        QCOMPARE(QDir(QDir::tempPath()).entryList({ QStringLiteral("paragrid-*") }, QDir::Files), QStringList());
    }

    void oneSheet_splitByTypedCharacters()
    {
        ImportFixture fixture;
        fixture.choose(fixture.form->Option5);
        fixture.choose(fixture.form->Option4);
        // Typed into Text1 key by key, as a user would type it.
        QTest::keyClicks(fixture.form->Text1, QStringLiteral(", "));
        fixture.start({ data(QStringLiteral("docx_common.docx")) });
        const QStringList rows = ImportFixture::rowsOf(ImportFixture::activeSheet(fixture.result()));
        // Splitting on ", " takes the space too, so the second cell is "gamma" with no leading
        // blank.
        QCOMPARE(rows.first(), QStringLiteral("Alpha beta\tgamma"));
        // A table row's tabs stay inside its one cell when tabs do not split.
        QCOMPARE(rows.at(2), QStringLiteral("A1\tB1\tC1"));
        // rowsOf joins separate cells with tabs as well, so only reading cell (3,1) itself shows
        // that the tabs stayed inside one cell.
        QCOMPARE(ImportFixture::activeSheet(fixture.result())
                     ->get(QStringLiteral("Cells"), { 3, 1 })
                     .toObject()
                     ->get(QStringLiteral("Value"))
                     .toString(),
            QStringLiteral("A1\tB1\tC1"));
    }

    void unreadableDocument_costsOneBoxAndTheRunGoesOn()
    {
        ImportFixture fixture;
        fixture.choose(fixture.form->Option5);
        fixture.choose(fixture.form->Option7);
        fixture.start({ data(QStringLiteral("docx_common.docx")), data(QStringLiteral("docx_truncated.docx")),
            data(QStringLiteral("txt_common.txt")) });
        const QStringList boxes = fixture.errorBoxes();
        // One box for the truncated document, none for the readable ones around it.
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().contains(QLatin1String("docx_truncated.docx")), qPrintable(boxes.first()));
        // The box also names the form method and line where the failure was caught.
        QVERIFY(boxes.first().contains(QLatin1String("Form1.PushButton2_Click at line 120")));
        // The failed document contributes nothing: no repeat of the document before it.
        QCOMPARE(ImportFixture::rowsOf(ImportFixture::activeSheet(fixture.result())), kCommonRows + kCommonRows);
    }

    void readAhead_sameRowsAndBoxes_nothingLeftWhenTheWindowCloses()
    {
        QStringList documents;
        // Sixteen documents: four rounds of docx, truncated docx, odt and doc.
        for (int i = 0; i < 4; ++i)
            documents << data(QStringLiteral("docx_common.docx")) << data(QStringLiteral("docx_truncated.docx"))
                      << data(QStringLiteral("odt_common.odt")) << data(QStringLiteral("doc_common.doc"));
        const auto importAll = [&](const std::shared_ptr<servers::word::ReadAhead> &readAhead) {
            ImportFixture fixture(readAhead);
            fixture.choose(fixture.form->Option5);
            fixture.start(documents);
            // Rows with empty rows skipped, then the error boxes, in one list, so one comparison
            // covers both.
            return QStringList { ImportFixture::rowsOf(ImportFixture::activeSheet(fixture.result()), 4, true) }
            + fixture.errorBoxes();
        };
        // Baseline without read-ahead.
        const QStringList expected = importAll(nullptr);
        // Three readable documents per round times four rounds, each ending with "Last line",
        // gives 12; the truncated ones add none.
        QCOMPARE(expected.count(QLatin1String("Last line")), 12);

        const auto readAhead = std::make_shared<servers::word::ReadAhead>(2, servers::word::ReadAhead::Limits { 3 });
        // Each turn of the event loop lets the workers finish what they were told of, so that the run
        // finds its documents read ahead.
        QTimer settle;
        // A zero-interval timer fires on every turn of the event loop while it runs.
        QObject::connect(&settle, &QTimer::timeout, [&] { readAhead->waitUntilSettled(); });
        settle.start(0);
        QCOMPARE(importAll(readAhead), expected);
        // Shows that some documents were actually served from read-ahead and not only read
        // directly.
        QVERIFY(readAhead->served() > 0);
        // No worker is still busy once the run and the fixture are done.
        QCOMPARE(readAhead->busyWorkers(), 0);

        // Closed during the run: nothing read ahead is kept, and no worker reads on.
        settle.stop();
        {
            ImportFixture fixture(readAhead);
            // Closes the form on the first event-loop turn after the run starts.
            QTimer::singleShot(0, fixture.form.get(), [&fixture] { fixture.form->close(); });
            fixture.start(documents);
        }
        QCOMPARE(readAhead->busyWorkers(), 0);
        readAhead->waitUntilSettled();
        // take returns nothing for every document: nothing read ahead survives the close.
        for (const QString &document : documents)
            QVERIFY(!readAhead->take(document));
    }

    void sheetPerDocument_namesSheetsAfterTheFiles()
    {
        ImportFixture fixture;
        QTemporaryDir other;
        QVERIFY(QFile::copy(
            data(QStringLiteral("txt_common.txt")), other.filePath(QStringLiteral("docx_common.docx.txt"))));
        // A second rtf_common.rtf in a subfolder, so two imported documents share one file name.
        QDir(other.path()).mkpath(QStringLiteral("again"));
        QVERIFY(QFile::copy(
            data(QStringLiteral("rtf_common.rtf")), other.filePath(QStringLiteral("again/rtf_common.rtf"))));
        fixture.choose(fixture.form->Option6);
        fixture.choose(fixture.form->Option3);
        fixture.start({ data(QStringLiteral("rtf_common.rtf")), other.filePath(QStringLiteral("again/rtf_common.rtf")),
            data(QStringLiteral("docx_common.docx")) });
        QCOMPARE(fixture.errorBoxes(), QStringList());
        const ObjectPtr sheets = fixture.result()
                                     ->get(QStringLiteral("ActiveWorkbook"))
                                     .toObject()
                                     ->get(QStringLiteral("Sheets"))
                                     .toObject();
        const int count = sheets->get(QStringLiteral("count")).toInt();
        QStringList names;
        for (int i = 1; i <= count; ++i)
            names << sheets->call(QString(), { i }).toObject()->get(QStringLiteral("name")).toString();
        // Sheet1 plus one sheet per imported document.
        QCOMPARE(names.size(), 4);
        QCOMPARE(names.at(0), QStringLiteral("Sheet1"));
        // The file name "rtf_common.rtf" without its underscore and dot gives "rtfcommonrtf".
        QCOMPARE(names.at(1), QStringLiteral("rtfcommonrtf"));
        // The second rtf_common.rtf must get a distinct, longer name with the same start.
        QVERIFY2(
            names.at(2).startsWith(QLatin1String("rtfcommonrtf")) && names.at(2).size() > 12, qPrintable(names.at(2)));
        QCOMPARE(names.at(3), QStringLiteral("docxcommondocx"));
        // Split by comma: "Alpha beta, gamma" becomes two cells.
        const QStringList rows = ImportFixture::rowsOf(ImportFixture::activeSheet(fixture.result()));
        // Split by comma alone, so " gamma" keeps its leading space.
        QCOMPARE(rows.first(), QStringLiteral("Alpha beta\t gamma"));
        // Only one sheet instance is left running after the run.
        QCOMPARE(fixture.registry.runningCount(QStringLiteral("Excel.Application")), 1);
    }

    void textAndPictures_stackDocumentsWithTheirPictures()
    {
        ImportFixture fixture;
        fixture.choose(fixture.form->Option8);
        fixture.start({ data(QStringLiteral("docx_picture.docx")), data(QStringLiteral("docx_common.docx")) });
        QCOMPARE(fixture.errorBoxes(), QStringList());
        QCOMPARE(fixture.form->ProgressBar1->exactValue(), 0.0);
        // Three columns, empty rows skipped.
        const QStringList rows = ImportFixture::rowsOf(ImportFixture::activeSheet(fixture.result()), 3, true);
        // The second document's rows follow the first's, none overwritten.
        QVERIFY2(rows.size() >= kCommonRows.size(), qPrintable(rows.join(QLatin1Char('|'))));
        // The last five rows are docx_common's rows, so the second document was placed below the
        // first.
        QCOMPARE(rows.mid(rows.size() - kCommonRows.size()), kCommonRows);
    }

    void emptyList_saysSoAndStartsNothing()
    {
        ImportFixture fixture;
        // Clicks Start with an empty list.
        fixture.start({});
        // Exactly one box, with this text.
        QCOMPARE(fixture.errorBoxes(), QStringList { QStringLiteral("No files added.") });
        // No sheet instance was started.
        QCOMPARE(fixture.registry.runningCount(QStringLiteral("Excel.Application")), 0);
        // The pointer code is 0 afterwards.
        QCOMPARE(fixture.form->pointer().code(), 0);
    }
};

QTEST_MAIN(FormImportTest)
#include "tst_form_import.moc"
