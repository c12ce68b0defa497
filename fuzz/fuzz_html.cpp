// The HTML table reader behind pasting from other programs.
#include "FuzzSupport.h"

#include "servers/sheet/HtmlCells.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)servers::sheet::cellsFromHtml(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
