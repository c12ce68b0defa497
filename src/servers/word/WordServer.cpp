/*
 * Registers the program identifier with a factory that builds a new WordApplication for each
 * request; every instance shares the one read-ahead pointer.
 */
#include "servers/word/WordServer.h"

#include "servers/word/WordApplication.h"

namespace servers::word {

void registerWordServer(automation::ClassRegistry &registry, std::shared_ptr<ReadAhead> readAhead)
{
    registry.registerClass(
        QString::fromLatin1(kProgId), [readAhead = std::move(readAhead)](automation::ClassRegistry &owner) {
            return std::make_shared<WordApplication>(owner, readAhead);
        });
}

} // namespace servers::word
