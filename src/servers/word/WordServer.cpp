#include "servers/word/WordServer.h"

#include "servers/word/WordApplication.h"

namespace servers::word {

void registerWordServer(automation::ClassRegistry &registry)
{
    registry.registerClass(QString::fromLatin1(kProgId),
        [](automation::ClassRegistry &owner) { return std::make_shared<WordApplication>(owner); });
}

} // namespace servers::word
