/*
 * Detects a running spreadsheet application through the automation class registry and asks whether
 * to proceed, and offers sheet-name helpers. StopForOpenSpreadsheet combines IsSpreadsheetRunning
 * with a Yes/No box; SheetNameExists reads the sheets through the server calls; CleanSheetName
 * shortens a name.
 */
#include "import/Excel1.h"

#include "automation/AutomationError.h"
#include "automation/ClassRegistry.h"
#include "import/ServerCalls.h"
#include "platform/Prompts.h"

namespace Excel1 {

QString OpenSpreadsheetMessage()
{
    return QStringLiteral("Excel may be open. It is recommended that you close Excel first.\r"
                          "Use Ctrl+Alt+Del > Task Manager > EXCEL.EXE if necessary.\r\n\r\n"
                          "Would you like to proceed anyway?");
}

bool IsSpreadsheetRunning(automation::ClassRegistry &registry)
{
    bool running = false;
    try {
        const automation::ObjectPtr instance = registry.getObject(QString::fromLatin1(kProgId));
        // Running means an object was found and its default, empty-named property reads exactly
        // "Microsoft Excel"; any other value counts as not running.
        running = instance && instance->get(QString()).toString() == QLatin1String("Microsoft Excel");
    } catch (const std::exception &) {
        // No instance, or one that does not answer: not running.
        running = false;
    }
    return running;
}

bool StopForOpenSpreadsheet(automation::ClassRegistry &registry, platform::Prompts &prompts)
{
    if (!IsSpreadsheetRunning(registry))
        return false;
    const platform::Prompts::Answer answer = prompts.messageBox(OpenSpreadsheetMessage(),
        platform::Prompts::Buttons::YesNo, platform::Prompts::Icon::None, QString::fromLatin1(platform::kProgramTitle));
    // Only an explicit Yes goes on; a box closed some other way stops like No.
    return answer != platform::Prompts::Answer::Yes;
}

bool SheetNameExists(const automation::ObjectPtr &instance, const QString &name)
{
    if (!instance)
        throw automation::AutomationError(
            QStringLiteral("There is no spreadsheet instance to look for sheet names in."));
    const int count = importing::calls::sheetCount(*instance);
    bool found = false;
    // Sheets are numbered from 1 to count, and the loop reads every name even after a match; with
    // a count of 0 the answer is false.
    for (int i = 1; i <= count; ++i) {
        if (importing::calls::sheetName(*instance, i) == name)
            found = true;
    }
    return found;
}

QString CleanSheetName(const QString &name)
{
    QString cleaned = name;
    // Both brackets are removed before the cut, so "[Q1] data" becomes "Q1 data"; the result keeps
    // at most its first 30 characters.
    cleaned.remove(QLatin1Char('['));
    cleaned.remove(QLatin1Char(']'));
    return cleaned.left(30);
}

} // namespace Excel1
