// The decoder of the content clipboard format; what decodes must survive encoding again.
#include "FuzzSupport.h"

#include "platform/Content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto content = platform::decodeContent(fuzz::bytesOf(data, size));
    if (content && platform::decodeContent(platform::encodeContent(*content)) != content)
        abort();
    return 0;
}
