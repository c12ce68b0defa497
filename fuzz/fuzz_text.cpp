// The plain-text decoder: byte order marks, UTF-16, UTF-8 and the Windows-1252 fallback.
#include "FuzzSupport.h"

#include "servers/word/text/TextFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    (void)servers::word::readTextFile(bytes);
    (void)servers::word::decodeWindows1252(bytes);
    return 0;
}
