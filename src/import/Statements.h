#pragma once

// The statement numbers of the import run. An error box names the statement that failed by its
// number, and users quote it to support, so a number never changes and is never reused for
// another statement. The numbers have gaps: they are labels, not counts. A procedure with
// numbered steps (see StepMarker) owns a range: its step n is reported as first + 2 * (n - 1).
namespace importing::statement {

// Start, every mode.
inline constexpr int kHourglass = 100; // the pointer becomes the hourglass
inline constexpr int kListEmpty = 104; // test: the file list has no rows
inline constexpr int kNoFilesMessage = 302; // "No files added." (under kListEmpty)
inline constexpr int kOpenSpreadsheet = 106; // test: StopForOpenSpreadsheet
inline constexpr int kHourglassAgain = 108; // the pointer becomes the hourglass again
inline constexpr int kChooseMode = 112; // tests: Option5, then Option8

// One-sheet text import.
inline constexpr int kOneSheetCount = 114; // the document count, read once
inline constexpr int kOneSheetService = 116; // the event loop serviced once per document
inline constexpr int kOneSheetRow = 118; // the current path from the list row
inline constexpr int kOneSheetRead = 120; // ReadDocumentText
inline constexpr int kOneSheetAppend = 128; // the text joined to the accumulated text
inline constexpr int kOneSheetProgress = 130; // the progress bar
inline constexpr int kOneSheetFormat = 134; // 134-148: ApplyFormatOption, steps 1-8
inline constexpr int kOneSheetStagingPath = 150; // StagingFilePath
inline constexpr int kOneSheetWrite = 152; // WriteTextFile
inline constexpr int kOneSheetStage = 154; // 154-160: OpenStagedText, steps 1-4
inline constexpr int kOneSheetNewResult = 162; // a new result instance
inline constexpr int kOneSheetAddWorkbook = 164; // a workbook added to it
inline constexpr int kOneSheetPaste = 166; // paste into the active sheet
inline constexpr int kOneSheetSelectA1 = 168; // select A1
inline constexpr int kOneSheetShow = 170; // the result instance made visible
inline constexpr int kOneSheetQuitHidden = 172; // the hidden instance told to quit
inline constexpr int kOneSheetDeleteStaging = 178; // DeleteFileQuietly

// Text-and-picture import. 192 is the loop itself and never fails.
inline constexpr int kPicturesCount = 190; // the document count, read once
inline constexpr int kPicturesService = 194; // the event loop serviced once per document
inline constexpr int kPicturesRow = 196; // the current path from the list row
inline constexpr int kPicturesCopy = 198; // CopyDocumentContent
inline constexpr int kPicturesFirst = 200; // test: the first document
inline constexpr int kPicturesNewResult = 202; // a new result instance (under kPicturesFirst)
inline constexpr int kPicturesAddWorkbook = 204; // a workbook added to it
inline constexpr int kPicturesShow = 206; // the result instance made visible
inline constexpr int kPicturesPaste = 208; // paste into the active sheet

// Sheet-per-document import.
inline constexpr int kPerDocumentCount = 216; // the document count, read once
inline constexpr int kPerDocumentService = 218; // the event loop serviced once per document
inline constexpr int kPerDocumentRow = 220; // the current path from the list row
inline constexpr int kPerDocumentRead = 222; // ReadDocumentText
inline constexpr int kPerDocumentFormat = 230; // 230-244: ApplyFormatOption, steps 1-8
inline constexpr int kPerDocumentStagingPath = 246; // StagingFilePath
inline constexpr int kPerDocumentWrite = 248; // WriteTextFile
inline constexpr int kPerDocumentStage = 250; // 250-256: OpenStagedText, steps 1-4
inline constexpr int kPerDocumentQuitHidden = 258; // the hidden instance told to quit
inline constexpr int kPerDocumentReleaseHidden = 260; // its reference dropped
inline constexpr int kPerDocumentRunning = 262; // test: IsSpreadsheetRunning
inline constexpr int kPerDocumentAttach = 264; // the running instance becomes the result
inline constexpr int kPerDocumentNewResult = 266; // else a new result instance
inline constexpr int kPerDocumentAddWorkbook = 268; // and a workbook added to it
inline constexpr int kPerDocumentAddSheet = 270; // a sheet added to the active workbook
inline constexpr int kPerDocumentSheetName = 272; // 272-276: SheetNameFor, steps 1-3
inline constexpr int kPerDocumentRename = 278; // the active sheet renamed
inline constexpr int kPerDocumentPaste = 280; // paste into the active sheet
inline constexpr int kPerDocumentSelectA1 = 282; // select A1
inline constexpr int kPerDocumentDeleteStaging = 286; // DeleteFileQuietly
inline constexpr int kPerDocumentProgress = 288; // the progress bar
inline constexpr int kPerDocumentShow = 292; // the result instance made visible

// End, every mode.
inline constexpr int kProgressZero = 298; // the progress bar back to 0
inline constexpr int kDefaultPointer = 300; // the default pointer

// The number of step `step` (1-based) of a range that starts at `first`.
constexpr int stepStatement(int first, int step)
{
    return first + 2 * (step - 1);
}

// A range must end before the next statement's number, or two failures would share a number.
static_assert(stepStatement(kOneSheetFormat, 8) < kOneSheetStagingPath);
static_assert(stepStatement(kOneSheetStage, 4) < kOneSheetNewResult);
static_assert(stepStatement(kPerDocumentFormat, 8) < kPerDocumentStagingPath);
static_assert(stepStatement(kPerDocumentStage, 4) < kPerDocumentQuitHidden);
static_assert(stepStatement(kPerDocumentSheetName, 3) < kPerDocumentRename);

} // namespace importing::statement
