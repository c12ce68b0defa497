#include "import/ImportRun.h"

#include "automation/AutomationError.h"
#include "automation/ClassRegistry.h"
#include "import/Excel1.h"
#include "import/ImportHost.h"
#include "import/Main.h"
#include "import/SaveString.h"
#include "import/ServerCalls.h"
#include "import/SheetNaming.h"
#include "import/Staging.h"
#include "import/Statements.h"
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
    m_guard.run(statement::kHourglass, [&] { hourglass(); });
    if (condition(statement::kListEmpty, [&] { return m_env.host.rowCount() == 0; })) {
        m_guard.run(statement::kNoFilesMessage, [&] {
            m_env.prompts.messageBox(QStringLiteral("No files added."), platform::Prompts::Buttons::Ok,
                platform::Prompts::Icon::None, QString::fromLatin1(platform::kProgramTitle));
        });
        if (!m_guard.stopped())
            m_env.pointer.setCode(platform::WindowPointer::Default);
        return;
    }
    if (condition(statement::kOpenSpreadsheet,
            [&] { return Excel1::StopForOpenSpreadsheet(m_env.registry, m_env.prompts); })) {
        if (!m_guard.stopped())
            m_env.pointer.setCode(platform::WindowPointer::Default);
        return;
    }
    m_guard.run(statement::kHourglassAgain, [&] { hourglass(); });

    Mode mode = Mode::SheetPerDocument;
    if (condition(statement::kChooseMode, [&] { return m_env.host.isOptionChecked(5); }))
        mode = Mode::OneSheet;
    else if (condition(statement::kChooseMode, [&] { return m_env.host.isOptionChecked(8); }))
        mode = Mode::TextAndPictures;

    switch (mode) {
    case Mode::OneSheet: importToOneSheet(); break;
    case Mode::SheetPerDocument: importSheetPerDocument(); break;
    case Mode::TextAndPictures: importTextAndPictures(); break;
    }
    if (m_guard.stopped())
        return;

    m_guard.run(statement::kProgressZero, [&] { m_env.host.setProgress(0.0); });
    m_guard.run(statement::kDefaultPointer, [&] { m_env.pointer.setCode(platform::WindowPointer::Default); });
}

void ImportRun::importToOneSheet()
{
    int count = 0;
    m_guard.run(statement::kOneSheetCount, [&] { count = m_env.host.rowCount(); });
    AccumulatedText accumulated;
    for (int index = 1; index <= count; ++index) {
        m_guard.run(statement::kOneSheetService, [&] { m_env.pump.serviceOnce(); });
        if (m_guard.stopped())
            return;
        readRow(statement::kOneSheetRow, index);
        readText(statement::kOneSheetRead);
        // Documents follow one another with nothing in between.
        m_guard.run(statement::kOneSheetAppend, [&] { accumulated.append(m_currentText); });
        m_guard.run(statement::kOneSheetProgress, [&] { showProgress(index); });
    }
    // The text of all documents is worked through a chunk at a time, the event loop serviced in
    // between, so that the window stays responsive however much was read.
    const AccumulatedText::Service service = [this] {
        if (!m_env.pump.stopRequested())
            m_env.pump.serviceOnce();
    };
    // The format option and Text1 are read once, after all documents were read.
    runSteps(statement::kOneSheetFormat,
        [&](const StepMarker &marker) { ApplyFormatOption(accumulated, m_env.host, marker, service); });
    m_guard.run(statement::kOneSheetStagingPath, [&] { m_stagingPath = StagingFilePath(); });
    m_guard.run(statement::kOneSheetWrite, [&] { SaveString::WriteTextFile(accumulated, m_stagingPath, service); });
    // The staging file holds the text now; the sheets about to be made need the memory.
    accumulated.clear();
    const bool copied = runSteps(statement::kOneSheetStage,
        [&](const StepMarker &marker) { m_hidden = OpenStagedText(m_env.registry, m_stagingPath, marker); });
    m_guard.run(statement::kOneSheetNewResult, [&] { m_result = m_env.registry.createObject(excelProgId()); });
    m_guard.run(statement::kOneSheetAddWorkbook, [&] { calls::addWorkbook(result()); });
    // Without this run's copy the clipboard holds something else: pasting it would import foreign data.
    if (copied)
        m_guard.run(statement::kOneSheetPaste, [&] { calls::paste(result()); });
    m_guard.run(statement::kOneSheetSelectA1, [&] { calls::selectA1(result()); });
    m_guard.run(statement::kOneSheetShow, [&] { calls::show(result()); });
    m_guard.run(statement::kOneSheetQuitHidden, [&] { calls::quit(hidden()); });
    m_guard.run(statement::kOneSheetDeleteStaging, [&] { deleteStagingFile(); });
}

void ImportRun::importSheetPerDocument()
{
    int count = 0;
    m_guard.run(statement::kPerDocumentCount, [&] { count = m_env.host.rowCount(); });
    for (int index = 1; index <= count; ++index) {
        m_guard.run(statement::kPerDocumentService, [&] { m_env.pump.serviceOnce(); });
        if (m_guard.stopped())
            return;
        readRow(statement::kPerDocumentRow, index);
        readText(statement::kPerDocumentRead);
        // Read again for every document: a change during the run applies to the documents after it.
        runSteps(statement::kPerDocumentFormat,
            [&](const StepMarker &marker) { m_currentText = ApplyFormatOption(m_currentText, m_env.host, marker); });
        m_guard.run(statement::kPerDocumentStagingPath, [&] { m_stagingPath = StagingFilePath(); });
        m_guard.run(statement::kPerDocumentWrite, [&] { SaveString::WriteTextFile(m_currentText, m_stagingPath); });
        const bool copied = runSteps(statement::kPerDocumentStage,
            [&](const StepMarker &marker) { m_hidden = OpenStagedText(m_env.registry, m_stagingPath, marker); });
        // The hidden instance must be gone before the running instance is looked for below.
        m_guard.run(statement::kPerDocumentQuitHidden, [&] { calls::quit(hidden()); });
        m_guard.run(statement::kPerDocumentReleaseHidden, [&] { m_hidden.reset(); });
        if (condition(statement::kPerDocumentRunning, [&] { return Excel1::IsSpreadsheetRunning(m_env.registry); })) {
            m_guard.run(statement::kPerDocumentAttach, [&] { m_result = m_env.registry.getObject(excelProgId()); });
        } else {
            m_guard.run(
                statement::kPerDocumentNewResult, [&] { m_result = m_env.registry.createObject(excelProgId()); });
            m_guard.run(statement::kPerDocumentAddWorkbook, [&] { calls::addWorkbook(result()); });
        }
        m_guard.run(statement::kPerDocumentAddSheet, [&] { calls::addSheet(result()); });
        m_sheetName.clear();
        runSteps(statement::kPerDocumentSheetName, [&](const StepMarker &marker) {
            m_sheetName = SheetNameFor(m_currentPath, m_result, m_env.random, m_env.clock, marker);
        });
        m_guard.run(statement::kPerDocumentRename, [&] { calls::renameActiveSheet(result(), m_sheetName); });
        if (copied)
            m_guard.run(statement::kPerDocumentPaste, [&] { calls::paste(result()); });
        m_guard.run(statement::kPerDocumentSelectA1, [&] { calls::selectA1(result()); });
        m_guard.run(statement::kPerDocumentDeleteStaging, [&] { deleteStagingFile(); });
        m_guard.run(statement::kPerDocumentProgress, [&] { showProgress(index); });
    }
    m_guard.run(statement::kPerDocumentShow, [&] { calls::show(result()); });
}

void ImportRun::importTextAndPictures()
{
    int count = 0;
    m_guard.run(statement::kPicturesCount, [&] { count = m_env.host.rowCount(); });
    for (int index = 1; index <= count; ++index) {
        m_guard.run(statement::kPicturesService, [&] { m_env.pump.serviceOnce(); });
        if (m_guard.stopped())
            return;
        readRow(statement::kPicturesRow, index);
        const bool copied = m_guard.run(statement::kPicturesCopy,
            [&] { Word1::CopyDocumentContent(m_env.registry, m_env.pointer, m_currentPath); });
        if (condition(statement::kPicturesFirst, [&] { return index == 1; })) {
            m_guard.run(statement::kPicturesNewResult, [&] { m_result = m_env.registry.createObject(excelProgId()); });
            m_guard.run(statement::kPicturesAddWorkbook, [&] { calls::addWorkbook(result()); });
            m_guard.run(statement::kPicturesShow, [&] { calls::show(result()); });
        }
        // A failed copy leaves the previous document on the clipboard: pasting it again would
        // duplicate that document in place of the failed one.
        if (copied)
            m_guard.run(statement::kPicturesPaste, [&] { calls::paste(result()); });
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
    int failing = first;
    std::exception_ptr failure;
    try {
        body([&](int step) { failing = statement::stepStatement(first, step); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        return true;
    // The guard reports the failure as if it had happened in the numbered step itself.
    m_guard.run(failing, [&] { std::rethrow_exception(failure); });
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

automation::Object &ImportRun::result() const
{
    return need(m_result, "result spreadsheet");
}

automation::Object &ImportRun::hidden() const
{
    return need(m_hidden, "hidden spreadsheet");
}

} // namespace importing
