// The picture probing shared by all readers.
#include "FuzzSupport.h"

#include "servers/word/content/PictureProbe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)servers::word::probePicture(fuzz::bytesOf(data, size));
    return 0;
}
