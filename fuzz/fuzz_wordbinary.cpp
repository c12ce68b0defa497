// The Word binary reader: file information block, piece table, properties and pictures.
#include "FuzzSupport.h"

#include "servers/word/doc/WordBinaryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)servers::word::readWordBinary(fuzz::bytesOf(data, size));
    return 0;
}
