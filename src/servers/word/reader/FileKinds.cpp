#include "servers/word/reader/FileKinds.h"

#include <cstring>
#include <string_view>

namespace servers::word {

namespace {

struct Signature
{
    qsizetype offset;
    std::string_view bytes;
    const char *name;
};

// Signatures of common files people keep beside their documents. Text formats (HTML, XML, CSV)
// are not here: they are read or refused by their content further on.
constexpr Signature kSignatures[] = {
    { 0, "\x89PNG\r\n\x1A\n", "a PNG image file" },
    { 0, "\xFF\xD8\xFF", "a JPEG image file" },
    { 0, "GIF87a", "a GIF image file" },
    { 0, "GIF89a", "a GIF image file" },
    { 0, "II*\0", "a TIFF image file" },
    { 0, "MM\0*", "a TIFF image file" },
    { 0, "8BPS", "a Photoshop image file" },
    { 0, std::string_view("\0\0\1\0", 4), "an icon file" },
    { 8, "WEBP", "a WebP image file" },
    { 4, "ftypheic", "a HEIC image file" },
    { 4, "ftypavif", "an AVIF image file" },
    { 0, "\x1F\x8B", "a gzip archive file" },
    { 0,
        std::string_view("\xFD"
                         "7zXZ\0",
            6),
        "an xz archive file" },
    { 0, "7z\xBC\xAF\x27\x1C", "a 7-Zip archive file" },
    { 0, "Rar!\x1A\x07", "a RAR archive file" },
    { 0, "\x28\xB5\x2F\xFD", "a Zstandard archive file" },
    { 0, "MSCF", "a cabinet archive file" },
    { 0, "!<arch>\n", "an ar archive (or Debian package) file" },
    { 257, "ustar", "a tar archive file" },
    { 0,
        "\x7F"
        "ELF",
        "an executable program (ELF) file" },
    { 0, "\xCF\xFA\xED\xFE", "an executable program (Mach-O) file" },
    { 0, "\xCE\xFA\xED\xFE", "an executable program (Mach-O) file" },
    { 0, std::string_view("\0asm", 4), "a WebAssembly program file" },
    { 0, "SQLite format 3", "an SQLite database file" },
    { 0, std::string_view("OggS\0", 5), "an Ogg audio or video file" },
    { 0, "fLaC", "a FLAC audio file" },
    { 0, "\x1A\x45\xDF\xA3", "a Matroska or WebM video file" },
    { 8, "WAVE", "a WAV audio file" },
    { 8, "AVI ", "an AVI video file" },
    { 4, "ftypisom", "an MP4 video file" },
    { 4, "ftypmp4", "an MP4 video file" },
    { 4, "ftypM4A", "an MP4 audio file" },
    { 4, "ftypqt", "a QuickTime video file" },
};

bool hasAt(const QByteArray &file, qsizetype offset, std::string_view bytes)
{
    return file.size() >= offset + static_cast<qsizetype>(bytes.size())
        && std::memcmp(file.constData() + offset, bytes.data(), bytes.size()) == 0;
}

quint32 le32(const QByteArray &file, qsizetype offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(file.at(offset + i));
    return value;
}

// "BM" and "MZ" also begin words; the headers behind them are checked as well.
bool isBitmap(const QByteArray &file)
{
    if (!hasAt(file, 0, "BM") || file.size() < 18)
        return false;
    const quint32 infoSize = le32(file, 14);
    return infoSize == 12 || infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 || infoSize == 108
        || infoSize == 124;
}

bool isWindowsProgram(const QByteArray &file)
{
    if (!hasAt(file, 0, "MZ") || file.size() < 64)
        return false;
    const quint32 header = le32(file, 60);
    return header <= static_cast<quint32>(file.size() - 4)
        && hasAt(file, static_cast<qsizetype>(header), std::string_view("PE\0\0", 4));
}

// C0 controls that text does not hold: tab, line feed, vertical tab, form feed, carriage return,
// SUB (an old end-of-file mark) and escape (printer codes) do occur in real text files.
bool isStrayControl(unsigned char c)
{
    return c < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r' && c != 0x1A && c != 0x1B;
}

} // namespace

std::optional<QString> nameNonDocument(const QByteArray &file)
{
    const auto itIs = [](const char *what) { return QStringLiteral("it is ") + QLatin1String(what); };
    for (const Signature &signature : kSignatures)
        if (hasAt(file, signature.offset, signature.bytes))
            return itIs(signature.name);
    // Short signatures that also begin words are taken with the bytes that must follow them.
    if (hasAt(file, 0, "BZh") && file.size() >= 10 && file.at(3) >= '1' && file.at(3) <= '9'
        && hasAt(file, 4, "1AY&SY"))
        return itIs("a bzip2 archive file");
    if (hasAt(file, 0, "ID3") && file.size() >= 10 && file.at(3) >= 2 && file.at(3) <= 4 && file.at(4) == 0)
        return itIs("an MP3 audio file");
    if (isBitmap(file))
        return itIs("a bitmap image file");
    if (isWindowsProgram(file))
        return itIs("an executable program (Windows) file");
    return std::nullopt;
}

std::optional<QString> nameCompoundFile(const CfbFile &compound)
{
    const auto holds = [&compound](const char *name) { return compound.hasStream(QLatin1String(name)); };
    if (holds("Workbook") || holds("Book"))
        return QStringLiteral("it is an Excel spreadsheet file");
    if (holds("PowerPoint Document"))
        return QStringLiteral("it is a PowerPoint presentation file");
    if (holds("VisioDocument"))
        return QStringLiteral("it is a Visio drawing file");
    if (holds("__substg1.0_0037001F") || holds("__substg1.0_0037001E"))
        return QStringLiteral("it is an Outlook message file");
    return std::nullopt;
}

bool looksBinary(const QByteArray &file)
{
    if (hasAt(file, 0, "\xFF\xFE") || hasAt(file, 0, "\xFE\xFF"))
        return false;
    // A sample tells: binary formats are full of such bytes, text has next to none.
    constexpr qsizetype kSample = 64 * 1024;
    const qsizetype size = qMin(file.size(), kSample);
    qsizetype stray = 0;
    for (qsizetype i = 0; i < size; ++i)
        if (isStrayControl(static_cast<unsigned char>(file.at(i))))
            ++stray;
    return stray > 0 && stray * 100 >= size;
}

} // namespace servers::word
