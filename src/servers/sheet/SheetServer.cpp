#include "servers/sheet/SheetServer.h"

#include "servers/sheet/SheetApplication.h"

namespace servers::sheet {

void registerSheetServer(automation::ClassRegistry &registry)
{
    registry.registerClass(QString::fromLatin1(kProgId),
        [](automation::ClassRegistry &owner) { return std::make_shared<SheetApplication>(owner); });
}

} // namespace servers::sheet
