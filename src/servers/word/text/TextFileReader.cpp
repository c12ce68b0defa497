#include "servers/word/text/TextFileReader.h"

#include "servers/word/content/Windows1252.h"

#include <QStringDecoder>

#include <uchardet.h>

#include <memory>

namespace servers::word {

namespace {

bool startsWith(const QByteArray &bytes, std::initializer_list<unsigned char> prefix)
{
    if (bytes.size() < static_cast<qsizetype>(prefix.size()))
        return false;
    qsizetype i = 0;
    for (const unsigned char b : prefix)
        if (static_cast<unsigned char>(bytes.at(i++)) != b)
            return false;
    return true;
}

bool decodeStrict(QStringDecoder &decoder, QByteArrayView bytes, QString &out)
{
    out = decoder.decode(bytes);
    return !decoder.hasError();
}

// The most likely encoding of text that is not UTF-8, as uchardet sees it; empty when it has no
// answer we can decode.
QByteArray guessEncoding(QByteArrayView bytes)
{
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, decltype(&uchardet_delete)> detector(
        uchardet_new(), &uchardet_delete);
    if (!detector)
        return {};
    // A sample is enough to recognise a code page, and keeps a large file from costing much.
    constexpr qsizetype kSample = 256 * 1024;
    const QByteArrayView sample = bytes.first(qMin(bytes.size(), kSample));
    if (uchardet_handle_data(detector.get(), sample.data(), static_cast<size_t>(sample.size())) != 0)
        return {};
    uchardet_data_end(detector.get());
    QByteArray name(uchardet_get_charset(detector.get()));
    // ASCII cannot be the answer for bytes that failed as UTF-8; Windows-1252 reads them as before.
    if (name.isEmpty() || name == "ASCII" || name == "UTF-8")
        return {};
    // Latin-1 files are Windows-1252 in practice (as browsers read them): 0x80-0x9F are letters.
    if (name == "ISO-8859-1")
        return {};
    return name;
}

// Whether a guessed code page writes Latin letters in its upper half, as Windows-1252 does.
bool isLatinCodePage(const QByteArray &name)
{
    static const QByteArrayList latin = { "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-9", "ISO-8859-10",
        "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "ISO-8859-16", "WINDOWS-1250", "WINDOWS-1252", "WINDOWS-1254",
        "WINDOWS-1257", "WINDOWS-1258", "MAC-CENTRALEUROPE", "IBM852" };
    return latin.contains(name.toUpper());
}

// Characters of Windows-1252's upper half that are not letters, found inside words: the mark of
// text written in another Latin code page (Polish "ł" reads as "³" there), rare in real 1252 text.
qsizetype symbolsInsideWords(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() >= 0x80 && !c.isLetter() && text.at(i - 1).isLetter() && text.at(i + 1).isLetter())
            ++count;
    }
    return count;
}

// Text in a legacy code page: what it most likely is, else Windows-1252. Among the Latin code pages
// the guess is weak (Western text is often taken for Central European), so Windows-1252 keeps its
// place unless its reading puts symbols inside words.
QString decodeLegacy(const QByteArray &file)
{
    const QByteArray encoding = guessEncoding(file);
    QString fallback = decodeWindows1252(file);
    if (encoding.isEmpty() || (isLatinCodePage(encoding) && symbolsInsideWords(fallback) == 0))
        return fallback;
    QStringDecoder decoder(encoding.constData(), QStringDecoder::Flag::Stateless);
    QString text;
    if (decoder.isValid() && decodeStrict(decoder, file, text))
        return text;
    return fallback;
}

platform::Content linesOf(const QString &text)
{
    platform::Content content;
    const QChar *data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        platform::ContentRow row;
        row.cells.append(text.mid(start, i - start));
        content.rows.append(std::move(row));
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // The last line needs no line end.
    if (start < size) {
        platform::ContentRow row;
        row.cells.append(text.mid(start));
        content.rows.append(std::move(row));
    }
    return content;
}

} // namespace

QString decodeUnnamedCodePage(const QByteArray &bytes)
{
    return decodeLegacy(bytes);
}

ReadResult readTextFile(const QByteArray &file)
{
    // Every character takes at least one byte, so this many bytes is surely too much text; a file
    // that passes here is still checked after decoding.
    if (file.size() > 4 * limits::kMaxTextCharacters)
        return ReadResult::failure(ReadStatus::LimitExceeded,
            QStringLiteral("the text file has more than %1 characters, the most one document may give")
                .arg(limits::kMaxTextCharacters));
    QString text;
    if (startsWith(file, { 0xEF, 0xBB, 0xBF })) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = decoder.decode(QByteArrayView(file).sliced(3));
    } else if (startsWith(file, { 0xFF, 0xFE }) || startsWith(file, { 0xFE, 0xFF })) {
        const bool little = static_cast<unsigned char>(file.at(0)) == 0xFF;
        QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = decoder.decode(QByteArrayView(file).sliced(2));
    } else {
        if (file.contains('\0'))
            return ReadResult::failure(ReadStatus::Unsupported,
                QStringLiteral("it holds binary data, not text or a document format this program reads"));
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        if (!decodeStrict(decoder, file, text))
            text = decodeLegacy(file);
    }
    if (text.size() > limits::kMaxTextCharacters)
        return ReadResult::failure(ReadStatus::LimitExceeded,
            QStringLiteral("the text file has more than %1 characters, the most one document may give")
                .arg(limits::kMaxTextCharacters));
    ReadResult result;
    result.content = linesOf(text);
    return result;
}

} // namespace servers::word
