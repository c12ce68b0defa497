#pragma once

// Shared set-up of the fuzz targets: one QCoreApplication (image plugins and codecs look for it) and no
// Qt chatter on stderr, so libFuzzer's own output stays readable.

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace fuzz {

inline void quietQtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        fprintf(stderr, "Qt fatal: %s\n", qPrintable(message));
        abort();
    }
}

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    // A deep copy: the readers may keep implicitly shared bytes beyond the call.
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qInstallMessageHandler(&fuzz::quietQtMessages);
    static QCoreApplication app(*argc, *argv);
    return 0;
}
