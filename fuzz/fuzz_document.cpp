// Format detection by content and whichever reader it picks.
#include "FuzzSupport.h"

#include "servers/word/reader/FileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)servers::word::readDocumentBytes(fuzz::bytesOf(data, size));
    return 0;
}
