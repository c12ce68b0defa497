// The zip package and the ODF text reader over it, pictures included.
#include "FuzzSupport.h"

#include "servers/word/odf/OdtReader.h"
#include "servers/word/package/ZipPackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    servers::word::ZipPackage package(bytes);
    if (!package.open())
        return 0;
    (void)servers::word::looksLikeOdf(package);
    (void)servers::word::readOdt(package, true);
    return 0;
}
