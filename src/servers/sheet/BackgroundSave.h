#pragma once

#include "servers/sheet/SaveDialog.h"
#include "servers/sheet/SaveResult.h"

class QWidget;

namespace servers::sheet {

class Workbook;

// Saves a copy of the workbook (as .xlsx, or its sheet `csvSheet` as .csv) on a worker thread,
// so the event loop keeps running: after a moment a progress dialog over `parent` shows how far
// the save has come and offers Cancel. A cancelled save ends as Cancelled, leaving no partial file
// and any earlier file as it was. The copy shares the cells' text with the workbook, so it costs
// little, and later changes to the workbook do not reach the file.
//
//     const SaveResult result = saveInBackground(this, workbook, target, workbook.activeIndex());
SaveResult saveInBackground(QWidget *parent, const Workbook &workbook, const SaveTarget &target, int csvSheet);

} // namespace servers::sheet
