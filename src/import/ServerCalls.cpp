/*
 * Wraps the late-bound call chains made on spreadsheet and word-processor instances. Each function
 * walks properties through child, which reads a member and turns it into an object, then calls or
 * sets a member on the last object in the chain. Only sheetCount, sheetName, openDocument and
 * activeSheetOfActiveWorkbook hand a result back; every other function returns nothing.
 */
#include "import/ServerCalls.h"

namespace importing::calls {

namespace {

// object.<member>, which must be an object.
automation::ObjectPtr child(automation::Object &object, const QString &member, const automation::Arguments &args = {})
{
    // Any arguments are passed with the property read, as in Sheets(index) and Range("A1").
    return object.get(member, args).toObject();
}

} // namespace

void addWorkbook(automation::Object &instance)
{
    child(instance, QStringLiteral("Workbooks"))->call(QStringLiteral("Add"));
}

void addSheet(automation::Object &instance)
{
    child(*child(instance, QStringLiteral("ActiveWorkbook")), QStringLiteral("Sheets"))->call(QStringLiteral("Add"));
}

automation::ObjectPtr activeSheetOfActiveWorkbook(automation::Object &instance)
{
    return child(*child(instance, QStringLiteral("ActiveWorkbook")), QStringLiteral("ActiveSheet"));
}

void renameActiveSheet(automation::Object &instance, const QString &name)
{
    // Goes through instance.ActiveSheet rather than through ActiveWorkbook.ActiveSheet, which
    // paste and selectA1 use; the property is written under the lower-case name "name".
    child(instance, QStringLiteral("ActiveSheet"))->put(QStringLiteral("name"), name);
}

void paste(automation::Object &instance)
{
    activeSheetOfActiveWorkbook(instance)->call(QStringLiteral("Paste"));
}

void selectA1(automation::Object &instance)
{
    child(*activeSheetOfActiveWorkbook(instance), QStringLiteral("Range"), { QStringLiteral("A1") })
        ->call(QStringLiteral("Select"));
}

void copyUsedRange(automation::Object &instance)
{
    child(*activeSheetOfActiveWorkbook(instance), QStringLiteral("UsedRange"))->call(QStringLiteral("Copy"));
}

void show(automation::Object &instance)
{
    instance.put(QStringLiteral("Visible"), true);
}

void quit(automation::Object &instance)
{
    instance.call(QStringLiteral("Quit"));
}

int sheetCount(automation::Object &instance)
{
    return child(*child(instance, QStringLiteral("ActiveWorkbook")), QStringLiteral("Sheets"))
        ->get(QStringLiteral("count"))
        .toInt();
}

QString sheetName(automation::Object &instance, int index)
{
    // Reads Sheets directly from the instance, with the index as argument, while sheetCount counts
    // through ActiveWorkbook.
    return child(instance, QStringLiteral("Sheets"), { index })->get(QStringLiteral("name")).toString();
}

automation::ObjectPtr openDocument(automation::Object &word, const QString &path)
{
    // The opened document is the return value of the Open call, not the result of a property read.
    return child(word, QStringLiteral("Documents"))->call(QStringLiteral("Open"), { path }).toObject();
}

void callOnSelection(automation::Object &word, const QString &member)
{
    child(word, QStringLiteral("Selection"))->call(member);
}

} // namespace importing::calls
