/*
 * Builds a QCursor from a .cur or .ico file on disk. Qt decodes the picture from the path, and the
 * hotspot is read from the first directory entry of the file's header.
 */
#include "app/CursorFile.h"

#include <QFile>
#include <QPixmap>
#include <QtEndian>

namespace app {

std::optional<QCursor> loadCursorFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // ICONDIR (6 bytes) and the first ICONDIRENTRY (16 bytes).
    const QByteArray head = file.read(22);
    QPixmap pixmap(path);
    if (pixmap.isNull())
        return std::nullopt;
    int hotX = 0;
    int hotY = 0;
    // A header shorter than 22 bytes, or one of another type, leaves the hotspot at 0,0.
    if (head.size() == 22) {
        const auto *bytes = reinterpret_cast<const uchar *>(head.constData());
        const quint16 type = qFromLittleEndian<quint16>(bytes + 2);
        if (type == 2) {
            hotX = qFromLittleEndian<quint16>(bytes + 6 + 4);
            hotY = qFromLittleEndian<quint16>(bytes + 6 + 6);
        }
    }
    // A 32 by 32 picture with a stored hotspot of 40,5 gets 31,5.
    hotX = qBound(0, hotX, pixmap.width() - 1);
    hotY = qBound(0, hotY, pixmap.height() - 1);
    return QCursor(pixmap, hotX, hotY);
}

} // namespace app
