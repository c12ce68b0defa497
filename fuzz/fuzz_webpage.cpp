// Web pages and single-file web pages: the first byte chooses the reader, the rest is the file.
#include "FuzzSupport.h"

#include "servers/word/html/HtmlReader.h"
#include "servers/word/html/MhtReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray file = fuzz::bytesOf(data + 1, size - 1);
    if (data[0] & 1)
        (void)servers::word::readMht(file, true);
    else
        (void)servers::word::readHtml(file, true);
    return 0;
}
