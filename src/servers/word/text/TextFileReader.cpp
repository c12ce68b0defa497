#include "servers/word/text/TextFileReader.h"

#include "servers/word/content/Windows1252.h"

#include <QStringDecoder>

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
            text = decodeWindows1252(file);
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
