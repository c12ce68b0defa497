/*
 * Turns an HTML page's bytes into text. decodePage tries a byte order mark first, then the label
 * that declaredCharset finds in the page's lowercased head, then the outer label. Each label
 * passes through canonicalLabel, and decodeAs is tried with it; a label with no usable decoder
 * gives way to the next. Bytes that decode as UTF-8 without error are taken as UTF-8, and anything
 * else goes to decodeUnnamedCodePage.
 */
#include "servers/word/html/HtmlCharset.h"

#include "servers/word/content/Windows1252.h"
#include "servers/word/text/TextFileReader.h"

#include <QStringDecoder>

namespace servers::word {

namespace {

// Declarations stand near the top; real pages put a long <html> tag with namespaces before them.
constexpr qsizetype kDeclarationWindow = 8192;

bool isLabelCharacter(char c)
{
    // There are no upper-case letters here, because the tag text is already lowercased. A label
    // ends at the first character outside this set, such as a quote, space or semicolon.
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' || c == '.';
}

// What a label means to a browser; empty for labels to leave aside.
QByteArray canonicalLabel(QByteArray label)
{
    label = label.trimmed().toLower();
    if (label.isEmpty())
        return {};
    // For example, "Latin1 " is trimmed and lowercased to "latin1", which gives "windows-1252".
    if (label == "iso-8859-1" || label == "iso8859-1" || label == "latin1" || label == "l1" || label == "us-ascii"
        || label == "ascii" || label == "cp1252" || label == "x-user-defined")
        return "windows-1252";
    if (label.startsWith("utf-16") || label == "utf16" || label == "utf8" || label == "unicode")
        return "utf-8";
    return label;
}

QString decodeAs(const QByteArray &label, QByteArrayView bytes, bool &ok)
{
    ok = true;
    if (label == "windows-1252")
        return decodeWindows1252(bytes.toByteArray());
    if (label == "utf-8")
        return QString::fromUtf8(bytes);
    // An unknown name gives an invalid decoder, so ok turns false and decodePage moves on to the
    // next label.
    QStringDecoder decoder(label.constData(), QStringDecoder::Flag::Stateless);
    ok = decoder.isValid();
    return ok ? decoder.decode(bytes) : QString();
}

bool startsWith(const QByteArray &bytes, const char *prefix)
{
    return bytes.startsWith(prefix);
}

} // namespace

QByteArray declaredCharset(const QByteArray &page)
{
    const QByteArray head = page.left(kDeclarationWindow).toLower();
    // The search resumes five bytes past each "<meta", so every meta tag in the window is tried
    // until one yields a non-empty label.
    for (qsizetype meta = head.indexOf("<meta"); meta >= 0; meta = head.indexOf("<meta", meta + 5)) {
        const qsizetype close = head.indexOf('>', meta);
        const QByteArray tag = head.mid(meta, close < 0 ? -1 : close - meta);
        qsizetype at = tag.indexOf("charset");
        if (at < 0)
            continue;
        // For content="text/html; charset=utf-8", this step skips "charset=" and stops at the
        // closing quote, so the label is "utf-8".
        at += 7;
        while (at < tag.size() && (tag.at(at) == ' ' || tag.at(at) == '=' || tag.at(at) == '"' || tag.at(at) == '\''))
            ++at;
        qsizetype stop = at;
        while (stop < tag.size() && isLabelCharacter(tag.at(stop)))
            ++stop;
        if (QByteArray label = canonicalLabel(tag.mid(at, stop - at)); !label.isEmpty())
            return label;
    }
    return {};
}

QString decodePage(const QByteArray &page, const QByteArray &outer)
{
    if (startsWith(page, "\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(page).sliced(3));
    // FF FE marks little-endian text and FE FF big-endian.
    if (startsWith(page, "\xFF\xFE") || startsWith(page, "\xFE\xFF")) {
        QStringDecoder decoder(
            static_cast<unsigned char>(page.at(0)) == 0xFF ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return decoder.decode(QByteArrayView(page).sliced(2));
    }
    bool ok = false;
    for (const QByteArray &label : { declaredCharset(page), canonicalLabel(outer) }) {
        if (label.isEmpty())
            continue;
        QString text = decodeAs(label, page, ok);
        if (ok)
            return text;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(page);
    if (!utf8.hasError())
        return text;
    return decodeUnnamedCodePage(page);
}

} // namespace servers::word
