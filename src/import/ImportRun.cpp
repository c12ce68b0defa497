#include "import/ImportRun.h"

#include "automation/AutomationError.h"
#include "automation/ClassRegistry.h"
#include "import/Excel1.h"
#include "import/ImportHost.h"
#include "import/Main.h"
#include "import/SaveString.h"
#include "import/SheetNaming.h"
#include "import/Staging.h"
#include "import/Word1.h"
#include "platform/EventPump.h"
#include "platform/Prompts.h"
#include "platform/WindowPointer.h"

#include <exception>

namespace importing {

namespace {

automation::Object &need(const automation::ObjectPtr &object, const char *what)
{
    if (!object) {
        throw automation::AutomationError(
            QStringLiteral("Object variable not set: the %1 is not available because an earlier step failed.")
                .arg(QLatin1String(what)));
    }
    return *object;
}

automation::ObjectPtr activeSheetOfActiveWorkbook(automation::Object &instance)
{
    return instance.get(QStringLiteral("ActiveWorkbook")).toObject()->get(QStringLiteral("ActiveSheet")).toObject();
}

const QString &excelProgId()
{
    static const QString progId = QString::fromLatin1(Excel1::kProgId);
    return progId;
}

} // namespace

ImportRun::ImportRun(const ImportEnvironment &environment)
    : m_env(environment)
    , m_guard(environment.prompts, QString::fromLatin1(kHandlerName), &environment.pump)
{ }

ImportRun::~ImportRun()
{
    // A run that stopped early (the main window closed) must not leave its staging file behind.
    deleteStagingFile();
}

void ImportRun::run()
{
    start();
    // Drop every reference: hidden instances were told to quit; the result instance lives on
    // through its own visible window only.
    deleteStagingFile();
    m_hidden.reset();
    m_result.reset();
    m_currentPath.clear();
    m_currentText.clear();
    m_sheetName.clear();
}

void ImportRun::start()
{
    m_guard.run(100, [&] { hourglass(); });
    if (condition(104, [&] { return m_env.host.rowCount() == 0; })) {
        m_guard.run(302, [&] {
            m_env.prompts.messageBox(QStringLiteral("No files added."), platform::Prompts::Buttons::Ok,
                platform::Prompts::Icon::None, QString::fromLatin1(platform::kProgramTitle));
        });
        if (!m_guard.stopped())
            m_env.pointer.setCode(platform::WindowPointer::Default);
        return;
    }
    if (condition(106, [&] { return Excel1::StopForOpenSpreadsheet(m_env.registry, m_env.prompts); })) {
        if (!m_guard.stopped())
            m_env.pointer.setCode(platform::WindowPointer::Default);
        return;
    }
    m_guard.run(108, [&] { hourglass(); });

    Mode mode = Mode::SheetPerDocument;
    if (condition(112, [&] { return m_env.host.isOptionChecked(5); }))
        mode = Mode::OneSheet;
    else if (condition(112, [&] { return m_env.host.isOptionChecked(8); }))
        mode = Mode::TextAndPictures;

    switch (mode) {
    case Mode::OneSheet: importToOneSheet(); break;
    case Mode::SheetPerDocument: importSheetPerDocument(); break;
    case Mode::TextAndPictures: importTextAndPictures(); break;
    }
    if (m_guard.stopped())
        return;

    m_guard.run(298, [&] { m_env.host.setProgress(0.0); });
    m_guard.run(300, [&] { m_env.pointer.setCode(platform::WindowPointer::Default); });
}

void ImportRun::importToOneSheet()
{
    int count = 0;
    m_guard.run(114, [&] { count = m_env.host.rowCount(); });
    QString accumulated;
    for (int index = 1; index <= count; ++index) {
        m_guard.run(116, [&] { m_env.pump.serviceOnce(); });
        if (m_guard.stopped())
            return;
        readRow(118, index);
        readText(120);
        // Documents follow one another with nothing in between.
        m_guard.run(128, [&] { accumulated += m_currentText; });
        m_guard.run(130, [&] { showProgress(index); });
    }
    // The format option and Text1 are read once, after all documents were read.
    runSteps(134, [&](const StepMarker &marker) { accumulated = ApplyFormatOption(accumulated, m_env.host, marker); });
    m_guard.run(150, [&] { m_stagingPath = StagingFilePath(); });
    m_guard.run(152, [&] { SaveString::WriteTextFile(accumulated, m_stagingPath); });
    // The staging file holds the text now; the sheets about to be made need the memory.
    accumulated = QString();
    const bool copied = runSteps(
        154, [&](const StepMarker &marker) { m_hidden = OpenStagedText(m_env.registry, m_stagingPath, marker); });
    m_guard.run(162, [&] { m_result = m_env.registry.createObject(excelProgId()); });
    m_guard.run(164, [&] {
        need(m_result, "result spreadsheet").get(QStringLiteral("Workbooks")).toObject()->call(QStringLiteral("Add"));
    });
    // Without this run's copy the clipboard holds something else: pasting it would import foreign data.
    if (copied)
        m_guard.run(166, [&] { paste(); });
    m_guard.run(168, [&] { selectA1(); });
    m_guard.run(170, [&] { need(m_result, "result spreadsheet").put(QStringLiteral("Visible"), true); });
    m_guard.run(172, [&] { need(m_hidden, "hidden spreadsheet").call(QStringLiteral("Quit")); });
    m_guard.run(178, [&] { deleteStagingFile(); });
}

void ImportRun::importSheetPerDocument()
{
    int count = 0;
    m_guard.run(216, [&] { count = m_env.host.rowCount(); });
    for (int index = 1; index <= count; ++index) {
        m_guard.run(218, [&] { m_env.pump.serviceOnce(); });
        if (m_guard.stopped())
            return;
        readRow(220, index);
        readText(222);
        // Read again for every document: a change during the run applies to the documents after it.
        runSteps(230,
            [&](const StepMarker &marker) { m_currentText = ApplyFormatOption(m_currentText, m_env.host, marker); });
        m_guard.run(246, [&] { m_stagingPath = StagingFilePath(); });
        m_guard.run(248, [&] { SaveString::WriteTextFile(m_currentText, m_stagingPath); });
        const bool copied = runSteps(
            250, [&](const StepMarker &marker) { m_hidden = OpenStagedText(m_env.registry, m_stagingPath, marker); });
        // The hidden instance must be gone before the running instance is looked for below.
        m_guard.run(258, [&] { need(m_hidden, "hidden spreadsheet").call(QStringLiteral("Quit")); });
        m_guard.run(260, [&] { m_hidden.reset(); });
        if (condition(262, [&] { return Excel1::IsSpreadsheetRunning(m_env.registry); })) {
            m_guard.run(264, [&] { m_result = m_env.registry.getObject(excelProgId()); });
        } else {
            m_guard.run(266, [&] { m_result = m_env.registry.createObject(excelProgId()); });
            m_guard.run(268, [&] {
                need(m_result, "result spreadsheet")
                    .get(QStringLiteral("Workbooks"))
                    .toObject()
                    ->call(QStringLiteral("Add"));
            });
        }
        m_guard.run(270, [&] {
            need(m_result, "result spreadsheet")
                .get(QStringLiteral("ActiveWorkbook"))
                .toObject()
                ->get(QStringLiteral("Sheets"))
                .toObject()
                ->call(QStringLiteral("Add"));
        });
        m_sheetName.clear();
        runSteps(272, [&](const StepMarker &marker) {
            m_sheetName = SheetNameFor(m_currentPath, m_result, m_env.random, m_env.clock, marker);
        });
        m_guard.run(278, [&] {
            need(m_result, "result spreadsheet")
                .get(QStringLiteral("ActiveSheet"))
                .toObject()
                ->put(QStringLiteral("name"), m_sheetName);
        });
        if (copied)
            m_guard.run(280, [&] { paste(); });
        m_guard.run(282, [&] { selectA1(); });
        m_guard.run(286, [&] { deleteStagingFile(); });
        m_guard.run(288, [&] { showProgress(index); });
    }
    m_guard.run(292, [&] { need(m_result, "result spreadsheet").put(QStringLiteral("Visible"), true); });
}

void ImportRun::importTextAndPictures()
{
    int count = 0;
    // 190 reads the count, 192 is the loop itself.
    m_guard.run(190, [&] { count = m_env.host.rowCount(); });
    for (int index = 1; index <= count; ++index) {
        m_guard.run(194, [&] { m_env.pump.serviceOnce(); });
        if (m_guard.stopped())
            return;
        readRow(196, index);
        const bool copied
            = m_guard.run(198, [&] { Word1::CopyDocumentContent(m_env.registry, m_env.pointer, m_currentPath); });
        if (condition(200, [&] { return index == 1; })) {
            m_guard.run(202, [&] { m_result = m_env.registry.createObject(excelProgId()); });
            m_guard.run(204, [&] {
                need(m_result, "result spreadsheet")
                    .get(QStringLiteral("Workbooks"))
                    .toObject()
                    ->call(QStringLiteral("Add"));
            });
            m_guard.run(206, [&] { need(m_result, "result spreadsheet").put(QStringLiteral("Visible"), true); });
        }
        // A failed copy leaves the previous document on the clipboard: pasting it again would
        // duplicate that document in place of the failed one.
        if (copied)
            m_guard.run(208, [&] { paste(); });
    }
}

bool ImportRun::condition(int statement, const std::function<bool()> &test)
{
    bool value = false;
    if (m_guard.run(statement, [&] { value = test(); }))
        return value;
    return !m_guard.stopped();
}

bool ImportRun::runSteps(int first, const std::function<void(const StepMarker &)> &body)
{
    if (m_guard.stopped())
        return false;
    int statement = first;
    std::exception_ptr failure;
    try {
        body([&](int step) { statement = first + 2 * (step - 1); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        return true;
    // The guard reports the failure as if it had happened in the numbered step itself.
    m_guard.run(statement, [&] { std::rethrow_exception(failure); });
    return false;
}

void ImportRun::readRow(int statement, int index)
{
    // A row that has gone (the list changed during the run) must not leave the previous path in
    // place: that document would be imported twice.
    m_currentPath.clear();
    m_guard.run(statement, [&] { m_currentPath = m_env.host.rowText(index); });
}

void ImportRun::readText(int statement)
{
    // A document that cannot be read contributes nothing, not the previous document's text.
    if (!m_guard.run(
            statement, [&] { m_currentText = Word1::ReadDocumentText(m_env.registry, m_env.pointer, m_currentPath); }))
        m_currentText.clear();
}

void ImportRun::showProgress(int index)
{
    const int rows = m_env.host.rowCount();
    if (rows == 0)
        throw automation::AutomationError(QStringLiteral("Division by zero: the file list has no rows any more."));
    m_env.host.setProgress(static_cast<double>(index) / static_cast<double>(rows) * 100.0);
}

void ImportRun::hourglass()
{
    m_env.pointer.setCode(platform::WindowPointer::Hourglass);
}

void ImportRun::deleteStagingFile()
{
    Main::DeleteFileQuietly(m_stagingPath);
    m_stagingPath.clear();
}

void ImportRun::paste()
{
    activeSheetOfActiveWorkbook(need(m_result, "result spreadsheet"))->call(QStringLiteral("Paste"));
}

void ImportRun::selectA1()
{
    activeSheetOfActiveWorkbook(need(m_result, "result spreadsheet"))
        ->get(QStringLiteral("Range"), { QStringLiteral("A1") })
        .toObject()
        ->call(QStringLiteral("Select"));
}

} // namespace importing
