/*
 * Registers the spreadsheet class under `kProgId`. Its factory creates a `SheetApplication` for
 * each instance and hands it the owning registry, the captured window factory and the event pump.
 */
#include "servers/sheet/SheetServer.h"

#include "servers/sheet/SheetApplication.h"

namespace servers::sheet {

void registerSheetServer(
    automation::ClassRegistry &registry, WorkbookWindowFactory windows, platform::EventPump *longWork)
{
    registry.registerClass(
        QString::fromLatin1(kProgId), [windows = std::move(windows), longWork](automation::ClassRegistry &owner) {
            return std::make_shared<SheetApplication>(owner, windows, longWork);
        });
}

} // namespace servers::sheet
