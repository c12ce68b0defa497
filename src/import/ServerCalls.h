#pragma once

#include "automation/Object.h"

#include <QString>

// The late-bound call chains the import makes, named after what they do. Each makes exactly the
// calls written beside it, in that order, and lets the first failing call's AutomationError go on.
namespace importing::calls {

// instance.Workbooks.Add
void addWorkbook(automation::Object &instance);
// instance.ActiveWorkbook.Sheets.Add
void addSheet(automation::Object &instance);
// instance.ActiveWorkbook.ActiveSheet
automation::ObjectPtr activeSheetOfActiveWorkbook(automation::Object &instance);
// instance.ActiveSheet.name = name
void renameActiveSheet(automation::Object &instance, const QString &name);
// instance.ActiveWorkbook.ActiveSheet.Paste
void paste(automation::Object &instance);
// instance.ActiveWorkbook.ActiveSheet.Range("A1").Select
void selectA1(automation::Object &instance);
// instance.ActiveWorkbook.ActiveSheet.UsedRange.Copy
void copyUsedRange(automation::Object &instance);
// instance.Visible = True
void show(automation::Object &instance);
// instance.Quit
void quit(automation::Object &instance);
// instance.ActiveWorkbook.Sheets.count
int sheetCount(automation::Object &instance);
// instance.Sheets(index).name
QString sheetName(automation::Object &instance, int index);

// word.Documents.Open(path)
automation::ObjectPtr openDocument(automation::Object &word, const QString &path);
// word.Selection.<member>
void callOnSelection(automation::Object &word, const QString &member);

} // namespace importing::calls
