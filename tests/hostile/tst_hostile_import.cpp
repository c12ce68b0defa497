// Hostile documents imported through the main window among good ones: each costs exactly one error
// box at the read's statement, with a description naming the file and the reason, and the good
// documents around it arrive whole.

#include "hostile/ImportFixture.h"
#include "support/ScriptedPrompts.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

// Each data row builds a fresh ImportFixture and imports one hostile file between two good ones.
// It then checks the cells, the temp folder, peak memory and the error boxes. m_report gets one
// line per row only after every check of that row has passed.
class tst_HostileImport final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hostileDocument_data();
    void hostileDocument();
    void cleanupTestCase();

private:
    // QTemporaryDir makes this folder under the system temp folder, so it is already present in
    // the snapshot each row takes before importing.
    QTemporaryDir m_set;
    QStringList m_report;
};

namespace {

QString dataFile(const char *name)
{
    return QStringLiteral(PARAGRID_TEST_DATA "/") + QLatin1String(name);
}

// AddressSanitizer keeps freed memory in quarantine and adds its shadow, so a sanitizer build gets
// more room.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMemoryLimitMiB = 2048;
#else
constexpr long kMemoryLimitMiB = 1024;
#endif

// On Linux ru_maxrss is the process's high-water mark in kibibytes, so dividing by 1024 gives MiB.
// It never falls, so each row sees the largest peak of any row run so far.
long peakMemoryMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Compared before and after an import, so any file or folder the import leaves in the temp folder,
// hidden ones included, shows as a difference.
QStringList tempEntries()
{
    return QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// Runs the generator once over the four good documents to fill m_set. Without python3 the whole
// test case is skipped. A run longer than two minutes or a non-zero exit fails, with the script's
// stderr shown.
void tst_HostileImport::initTestCase()
{
    QVERIFY(m_set.isValid());
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is needed to make the hostile set");
    QProcess maker;
    maker.start(python,
        { QStringLiteral(PARAGRID_SOURCE_DIR "/tools/hostile/make_hostile_set.py"), m_set.path(),
            dataFile("docx_common.docx"), dataFile("doc_common.doc"), dataFile("odt_common.odt"),
            dataFile("rtf_common.rtf") });
    QVERIFY(maker.waitForFinished(120000));
    QVERIFY2(maker.exitCode() == 0, maker.readAllStandardError().constData());
}

// 21 cases in 3 modes give 63 rows. A newline in a name becomes '|' in the tag so the tag stays on
// one line, e.g. "line|break.docx, one sheet".
void tst_HostileImport::hostileDocument_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("reason"); // a part of the description that says why; empty: no box

    // reason is a fragment the description must contain, ignoring case.
    struct Case
    {
        const char *name;
        const char *reason;
    };
    const Case cases[] = {
        { "zip_high_ratio.docx", "safety limit" },
        { "zip_lying_size.docx", "damaged" },
        { "zip_overlapping.docx", "damaged" },
        { "zip_nested.docx", "damaged" },
        { "xml_billion_laughs.docx", "document type declaration" },
        { "xml_external_entity.docx", "document type declaration" },
        { "xml_deep.docx", "nest" },
        { "cfb_fat_loop.doc", "damaged" },
        { "cfb_sector_size.doc", "damaged" },
        { "cfb_directory_cycle.doc", "damaged" },
        { "rtf_nested.rtf", "safety limit" },
        { "truncated.docx", "damaged" },
        { "truncated.odt", "damaged" },
        { "truncated.doc", "damaged" },
        // RTF is read leniently, as word processors do: what is there arrives, missing braces are
        // closed. An empty file is an empty text document.
        { "truncated.rtf", "" },
        { "empty.docx", "" },
        { "sparse_2gb.docx", "too large" },
        { "folder.docx", "folder" },
        { "deleted.docx", "no file at this path" },
        { "line\nbreak.docx", "damaged" },
        { "bad\xef\xbf\xbd\xef\xbf\xbdname.docx", "no file at this path" },
    };
    const std::pair<int, const char *> modes[] = { { int(ImportFixture::Mode::OneSheet), "one sheet" },
        { int(ImportFixture::Mode::SheetPerDocument), "sheet per document" },
        { int(ImportFixture::Mode::TextAndPictures), "text and pictures" } };
    for (const auto &[mode, modeName] : modes) {
        for (const Case &c : cases) {
            QTest::addRow("%s, %s", QString::fromUtf8(c.name).replace(u'\n', u'|').toUtf8().constData(), modeName)
                << QString::fromUtf8(c.name) << mode << QString::fromUtf8(c.reason);
        }
    }
}

// Placing the hostile file second of three shows both that it gives only its own cells (none when
// it cannot be read) and that the files on either side arrive whole.
void tst_HostileImport::hostileDocument()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(QString, reason);

    const QString hostile = m_set.filePath(name);
    // The file exists only long enough to be listed; it is removed after listing and before the
    // run.
    if (name == QLatin1String("deleted.docx")) // listed, then gone before the import reaches it
        QVERIFY(QFile::copy(dataFile("docx_common.docx"), hostile));
    const QStringList good = { dataFile("docx_common.docx"), dataFile("rtf_common.rtf") };
    ImportFixture fixture;
    const QStringList before = tempEntries();
    fixture.form->fileList().appendAll({ good[0], hostile, good[1] });
    if (name == QLatin1String("deleted.docx"))
        QVERIFY(QFile::remove(hostile));
    QElapsedTimer timer;
    timer.start();
    const auto runMode = static_cast<ImportFixture::Mode>(mode);
    fixture.run(fixture.form->fileList().texts(), runMode);
    const qint64 elapsed = timer.elapsed();

    const QList<platform::ScriptedPrompts::Record> boxes = fixture.prompts.messages();
    QStringList texts;
    for (const auto &box : boxes)
        texts.append(box.text);
    // Expected cells come from the program's own reader: text split at tabs and line ends in the
    // text modes, content rows in the picture mode.
    const QStringList expected = runMode == ImportFixture::Mode::TextAndPictures
        ? expectedContentCells(good[0]) + expectedContentCells(hostile) + expectedContentCells(good[1])
        : expectedCells(good[0]) + expectedCells(hostile) + expectedCells(good[1]);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(fixture.resultCells(), expected);
    const QStringList after = tempEntries();
    QVERIFY2(after == before, qPrintable(after.join(u' ')));
    const long peak = peakMemoryMiB();
    QVERIFY2(peak < kMemoryLimitMiB, qPrintable(QStringLiteral("peak %1 MiB").arg(peak)));

    if (reason.isEmpty()) {
        QVERIFY2(boxes.isEmpty(), qPrintable(texts.join(QStringLiteral("\n---\n"))));
        // A negative field width left-aligns the tag in 45 columns so the report lines up.
        m_report.append(QStringLiteral("%1 | no box | %2 ms | peak %3 MiB")
                            .arg(QString(QTest::currentDataTag()), -45)
                            .arg(elapsed)
                            .arg(peak));
        return;
    }
    QVERIFY2(boxes.size() == 1, qPrintable(texts.join(QStringLiteral("\n---\n"))));
    // The statement number depends on the mode alone, the same for every hostile file.
    const int statement = runMode == ImportFixture::Mode::OneSheet ? 120
        : runMode == ImportFixture::Mode::SheetPerDocument         ? 222
                                                                   : 198;
    QCOMPARE(statementOf(boxes[0].text), statement);
    const QString description = descriptionOf(boxes[0].text);
    QVERIFY2(description.startsWith(QLatin1String("Cannot open the document \"")), qPrintable(description));
    QVERIFY2(description.contains(reason, Qt::CaseInsensitive), qPrintable(description));
    QVERIFY2(!description.contains(u'\n') && !description.contains(u'\r'), qPrintable(description));
    const QString shownName = QString(name).replace(u'\n', QLatin1String("\\n"));
    // Only the first four characters before the first dot are looked for, with a newline written
    // as backslash-n: "line\nbreak.docx" must show "line", "zip_nested.docx" must show "zip_".
    QVERIFY2(description.contains(shownName.section(u'.', 0, 0).left(4)), qPrintable(description));
    m_report.append(QStringLiteral("%1 | %2 | %3 | %4 ms | peak %5 MiB")
                        .arg(QString(QTest::currentDataTag()), -45)
                        .arg(statementOf(boxes[0].text))
                        .arg(description)
                        .arg(elapsed)
                        .arg(peak));
}

void tst_HostileImport::cleanupTestCase()
{
    // QDir cannot name this one, so it would outlive the set.
    ::unlink((QFile::encodeName(m_set.path()) + "/bad\xff\xfename.docx").constData());
    // Times and memory are reported, never asserted: they depend on the machine.
    for (const QString &line : std::as_const(m_report))
        qInfo().noquote() << line;
}

QTEST_MAIN(tst_HostileImport)
#include "tst_hostile_import.moc"
