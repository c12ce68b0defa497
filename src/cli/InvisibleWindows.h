#pragma once

#include "servers/sheet/WorkbookWindow.h"

namespace cli {

// The spreadsheet server's windows in a run without a display. Nothing is shown, but each one holds
// its server instance running, as a result window does, until the instance quits or the program
// ends; so the result of the import is still there to be written out after the run.
servers::sheet::WorkbookWindowFactory invisibleWindows();

} // namespace cli
