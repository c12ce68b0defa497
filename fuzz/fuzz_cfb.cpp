// The compound-file container alone: header, allocation tables, directory and stream chains.
#include "FuzzSupport.h"

#include "servers/word/cfb/CfbFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    servers::word::CfbError error;
    const auto file = servers::word::CfbFile::open(fuzz::bytesOf(data, size), error);
    // Bytes the container cannot be opened from end the input here.
    if (!file)
        return 0;
    // Only streams the directory lists are read, and their contents and errors are discarded; the
    // same error object is reused for each.
    for (const char *name : { "WordDocument", "1Table", "0Table", "Data", "EncryptionInfo" }) {
        const QString stream = QString::fromLatin1(name);
        if (file->hasStream(stream))
            (void)file->readStream(stream, error);
    }
    return 0;
}
