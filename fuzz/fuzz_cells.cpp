// The decoder of the cells clipboard format; what decodes must encode back to the same bytes' meaning.
#include "FuzzSupport.h"

#include "platform/Content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto cells = platform::decodeCells(fuzz::bytesOf(data, size));
    if (cells && platform::decodeCells(platform::encodeCells(*cells)) != cells)
        abort();
    return 0;
}
