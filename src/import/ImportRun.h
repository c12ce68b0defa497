#pragma once

#include "automation/Object.h"
#include "import/StepMarker.h"
#include "platform/StatementGuard.h"

#include <QString>

#include <functional>

namespace automation {
class ClassRegistry;
}
namespace platform {
class Clock;
class EventPump;
class Prompts;
class Random;
class WindowPointer;
} // namespace platform

namespace importing {

class ImportHost;

// The handler name the error boxes of a run show.
inline constexpr const char *kHandlerName = "PushButton2_Click";

// Everything one import run works with; the references must outlive the run.
struct ImportEnvironment
{
    ImportHost &host;
    platform::Prompts &prompts;
    platform::WindowPointer &pointer;
    platform::EventPump &pump; // serviced once per document; its stop request ends the run at once
    automation::ClassRegistry &registry;
    platform::Random &random;
    const platform::Clock &clock;
};

// One press of "Start Importing Word Files": reads every listed document through
// "Word.Application" and places the content into a visible "Excel.Application" instance in the
// mode chosen by the option buttons. Every statement is guarded: a failure shows the error box with
// its statement number and the run goes on with the next statement.
//
// Make one object per press, so that a second press during a run gets a run of its own:
//
//     importing::ImportRun(environment).run();
class ImportRun final
{
public:
    explicit ImportRun(const ImportEnvironment &environment);
    ~ImportRun();
    ImportRun(const ImportRun &) = delete;
    ImportRun &operator=(const ImportRun &) = delete;

    void run();

private:
    enum class Mode { OneSheet, SheetPerDocument, TextAndPictures };

    void start();
    void importToOneSheet();
    void importSheetPerDocument();
    void importTextAndPictures();

    // A guarded condition. A failing condition goes on with the first step under it.
    bool condition(int statement, const std::function<bool()> &test);
    // A guarded call of a procedure with numbered steps: a failure is reported with the number of
    // the step that failed (statement::stepStatement). Returns true when it completed.
    bool runSteps(int first, const std::function<void(const StepMarker &)> &body);

    void readRow(int statement, int index);
    void readText(int statement);
    void showProgress(int index);
    void hourglass();
    void deleteStagingFile();
    // The instances a step works on; a failure when an earlier step left them unset.
    automation::Object &result() const;
    automation::Object &hidden() const;

    ImportEnvironment m_env;
    platform::StatementGuard m_guard;

    // The run's state; dropped when the run ends.
    QString m_currentPath;
    QString m_currentText;
    QString m_stagingPath;
    QString m_sheetName;
    automation::ObjectPtr m_hidden;
    automation::ObjectPtr m_result;
};

} // namespace importing
