// WordPerfect and Works through libwpd and libwps: detection, the libraries on broken input, and
// the collector that turns their callbacks into rows. The name lets WordPerfect 4.2 be tried too.
#include "FuzzSupport.h"

#include "servers/word/legacy/LegacyReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const servers::word::LegacyFormat format = servers::word::sniffLegacyFormat(bytes, QStringLiteral("fuzz.wp"));
    if (format != servers::word::LegacyFormat::None)
        (void)servers::word::readLegacyDocument(bytes, format, true);
    return 0;
}
