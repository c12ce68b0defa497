// The zip package and the OOXML reader over it, pictures included.
#include "FuzzSupport.h"

#include "servers/word/ooxml/OoxmlReader.h"
#include "servers/word/package/ZipPackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    servers::word::ZipPackage package(bytes);
    if (!package.open())
        return 0;
    (void)servers::word::looksLikeOoxml(package);
    (void)servers::word::readOoxml(package, true);
    return 0;
}
