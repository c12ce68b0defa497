/*
 * Converts file names between bytes and QString without loss. pathFromBytes decodes valid UTF-8
 * and turns every other byte at or above 0x80 into a lone low surrogate; pathToBytes writes the
 * text back as UTF-8 and turns those surrogates back into their bytes. isDirectory calls stat on
 * the bytes the path stands for.
 */
#include "platform/FileNames.h"

#include <sys/stat.h>

namespace platform {

namespace {

constexpr char16_t kEscapeBase = 0xDC00; // byte b (0x80..0xFF) is carried as U+DC00 + b

bool isEscape(QStringView path, qsizetype i)
{
    const char16_t u = path[i].unicode();
    // A low surrogate right after a high surrogate is half of a real character, not an escaped
    // byte.
    return u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF && (i == 0 || !path[i - 1].isHighSurrogate());
}

// The length of the valid UTF-8 sequence at `at` and its code point; 0 when it is not one.
int validSequence(QByteArrayView bytes, qsizetype at, char32_t &point)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    int length = 0;
    char32_t smallest = 0;
    // Example: lead 0xC3 then 0xA9 gives length 2 and point (0x03 << 6) | 0x29 = 0xE9, which is at
    // least 0x80, so it is valid.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        point = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        point = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        point = lead & 0x07;
        smallest = 0x10000;
    } else {
        // Continuation bytes and leads from 0xF8 up cannot start a sequence.
        return 0;
    }
    // A sequence cut short by the end of the bytes is invalid, so its lead byte is escaped.
    if (at + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not valid UTF-8.
    if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString pathFromBytes(QByteArrayView bytes)
{
    QString path;
    path.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            path += QChar(byte);
            ++i;
            continue;
        }
        char32_t point = 0;
        const int length = validSequence(bytes, i, point);
        if (length == 0) {
            // Only this one byte is escaped; decoding goes on at the next byte, which may start a
            // valid sequence. Example: 0xE9 then 't' gives U+DCE9 then 't'.
            path += QChar(char16_t(kEscapeBase + byte));
            ++i;
            continue;
        }
        // Code points above U+FFFF take two UTF-16 units.
        if (QChar::requiresSurrogates(point)) {
            path += QChar(QChar::highSurrogate(point));
            path += QChar(QChar::lowSurrogate(point));
        } else {
            path += QChar(char16_t(point));
        }
        i += length;
    }
    return path;
}

QByteArray pathToBytes(QStringView path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype plain = 0; // start of the text not yet written
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isEscape(path, i))
            continue;
        // The plain text before the escape is flushed as UTF-8 first, so the output keeps the
        // original byte order.
        bytes += path.mid(plain, i - plain).toUtf8();
        // Example: U+DCE9 minus 0xDC00 writes back the byte 0xE9.
        bytes += static_cast<char>(path[i].unicode() - kEscapeBase);
        plain = i + 1;
    }
    bytes += path.mid(plain).toUtf8();
    return bytes;
}

bool isDirectory(const QString &path)
{
    struct stat info = {};
    return ::stat(pathToBytes(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace platform
