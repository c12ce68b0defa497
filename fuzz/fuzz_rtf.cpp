// The RTF reader: tokenizer, group stack, code pages, tables and pictures.
#include "FuzzSupport.h"

#include "servers/word/rtf/RtfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)servers::word::readRtf(fuzz::bytesOf(data, size));
    return 0;
}
