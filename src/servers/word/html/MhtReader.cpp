/*
 * Reads a MIME web-page archive. parseHeaders splits a header block from its body, splitParts cuts
 * a multipart body into parts at its boundary lines, and decodeBody undoes each part's transfer
 * encoding. readMht picks the HTML part and indexes the remaining parts by Content-ID and
 * Content-Location. It then hands the page to readHtml with a loader that looks pictures up in
 * those indexes. Every Part body is a view into the file's bytes, so the file must outlive the
 * parts, which readMht keeps in scope until readHtml returns.
 */
#include "servers/word/html/MhtReader.h"

#include "servers/word/content/Hex.h"
#include "servers/word/html/HtmlReader.h"

#include <QHash>
#include <QList>
#include <QUrl>

namespace servers::word {

namespace {

// The header block of a message or part stays short; a longer one is not MIME.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

// One MIME entity: its headers and a view of its body bytes.
struct Part
{
    QHash<QByteArray, QByteArray> headers; // names in lower case, folded lines joined
    QByteArrayView body; // as stored (still transfer-encoded)
};

// The header block at the start of bytes; body is what follows the empty line.
QHash<QByteArray, QByteArray> parseHeaders(QByteArrayView bytes, QByteArrayView &body, bool &ok)
{
    QHash<QByteArray, QByteArray> headers;
    // ok stays false on every path except an empty line ending a non-empty block. A missing end, a
    // line with nothing before its colon, or a block reaching kMaxHeaderBytes all return no
    // headers.
    ok = false;
    qsizetype at = 0;
    QByteArray name;
    while (at < bytes.size() && at < kMaxHeaderBytes) {
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            end = bytes.size();
        // Lines may end in LF or CRLF; the CR is dropped.
        QByteArrayView line = bytes.sliced(at, end - at);
        if (line.endsWith('\r'))
            line.chop(1);
        at = end + 1;
        if (line.isEmpty()) {
            // An empty line that is the last thing in the bytes leaves an empty body.
            body = at < bytes.size() ? bytes.sliced(at) : QByteArrayView();
            ok = !headers.isEmpty();
            return headers;
        }
        // A line starting with a space or tab continues the previous header: "Subject: a" then "
        // b" gives "a b". With no previous header it is read as a header line of its own.
        if ((line.front() == ' ' || line.front() == '\t') && !name.isEmpty()) {
            headers[name] += ' ' + line.trimmed().toByteArray();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return {};
        name = line.first(colon).trimmed().toByteArray().toLower();
        // A repeated header name keeps only its last value.
        headers.insert(name, line.sliced(colon + 1).trimmed().toByteArray());
    }
    return {};
}

// A parameter of a header value: boundary, charset, start ("name=value" or name="value").
QByteArray parameter(const QByteArray &value, const QByteArray &name)
{
    // Matching uses a lower-cased copy, so name must be given in lower case. The value is cut from
    // the original, which keeps a boundary's case.
    const QByteArray lower = value.toLower();
    for (qsizetype at = lower.indexOf(name); at >= 0; at = lower.indexOf(name, at + 1)) {
        // The name must start the value or follow a semicolon, space or tab, so a match inside a
        // longer parameter name is skipped and the search goes on.
        if (at > 0 && lower.at(at - 1) != ';' && lower.at(at - 1) != ' ' && lower.at(at - 1) != '\t')
            continue;
        qsizetype p = at + name.size();
        while (p < value.size() && value.at(p) == ' ')
            ++p;
        if (p >= value.size() || value.at(p) != '=')
            continue;
        ++p;
        while (p < value.size() && value.at(p) == ' ')
            ++p;
        // A quoted value runs to the next quote, or to the end if no quote closes it; an unquoted
        // one ends at a semicolon or space.
        if (p < value.size() && value.at(p) == '"') {
            const qsizetype close = value.indexOf('"', p + 1);
            return value.mid(p + 1, close < 0 ? -1 : close - p - 1);
        }
        qsizetype end = p;
        while (end < value.size() && value.at(end) != ';' && value.at(end) != ' ')
            ++end;
        return value.mid(p, end - p);
    }
    return {};
}

// The type/subtype before any parameters, lower-cased: "Text/HTML; charset=utf-8" gives
// "text/html".
QByteArray mediaType(const QByteArray &contentType)
{
    const qsizetype semicolon = contentType.indexOf(';');
    return contentType.left(semicolon < 0 ? contentType.size() : semicolon).trimmed().toLower();
}

QByteArray decodeQuotedPrintable(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '=') {
            out.push_back(c);
            continue;
        }
        // A soft line break ("=" at the end of a line) joins the lines.
        qsizetype next = i + 1;
        while (next < bytes.size() && (bytes.at(next) == ' ' || bytes.at(next) == '\t'))
            ++next;
        if (next < bytes.size() && (bytes.at(next) == '\r' || bytes.at(next) == '\n')) {
            // i is left on the LF of a CRLF, or on a lone CR or LF, so the loop's increment steps
            // past the line end. Spaces or tabs between the "=" and the line end are dropped with
            // it.
            i = next + (bytes.at(next) == '\r' && next + 1 < bytes.size() && bytes.at(next + 1) == '\n' ? 1 : 0);
            continue;
        }
        // An "=" not followed by two hex digits is kept as it is. For "=3D", the digits 3 and 13
        // give 3 * 16 + 13 = 61, an equals sign.
        const int high = i + 1 < bytes.size() ? hexDigitValue(bytes.at(i + 1)) : -1;
        const int low = i + 2 < bytes.size() ? hexDigitValue(bytes.at(i + 2)) : -1;
        if (high < 0 || low < 0) {
            out.push_back(c);
            continue;
        }
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

QByteArray decodeBody(const Part &part)
{
    // Any other transfer encoding, or none, leaves the body as stored.
    const QByteArray encoding = part.headers.value("content-transfer-encoding").trimmed().toLower();
    if (encoding == "base64")
        return QByteArray::fromBase64(part.body.toByteArray());
    if (encoding == "quoted-printable")
        return decodeQuotedPrintable(part.body);
    return part.body.toByteArray();
}

// The parts between the boundary lines; the preamble and epilogue are left out.
QList<Part> splitParts(QByteArrayView body, const QByteArray &boundary)
{
    QList<Part> parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = body.indexOf(delimiter);
    // Collecting stops one part past kMaxZipEntries, so readMht can tell a file over the limit
    // from one exactly at it.
    while (at >= 0 && parts.size() <= limits::kMaxZipEntries) {
        qsizetype start = at + delimiter.size();
        // A delimiter followed by "--" closes the multipart; what follows it is the epilogue.
        if (body.sliced(start).startsWith("--"))
            break;
        // The rest of the delimiter line is skipped; a delimiter with no line end after it ends
        // the split.
        const qsizetype lineEnd = body.indexOf('\n', start);
        if (lineEnd < 0)
            break;
        start = lineEnd + 1;
        // Only a delimiter at the start of a line ends the part, and the CR of that line's CRLF is
        // not part of the body. With boundary "b", "--b\r\nX: 1\r\n\r\nhi\r\n--b--" gives one part
        // with header x and body "hi".
        qsizetype next = body.indexOf("\n" + delimiter, start);
        qsizetype end = next < 0 ? body.size() : next;
        if (end > start && body.at(end - 1) == '\r')
            --end;
        Part part;
        bool ok = false;
        QByteArrayView partBody;
        part.headers = parseHeaders(body.sliced(start, end - start), partBody, ok);
        // A part whose headers do not parse is dropped without failing the archive.
        if (ok) {
            part.body = partBody;
            parts.append(std::move(part));
        }
        // at moves to the "--" just after that newline, which is the next delimiter.
        at = next < 0 ? -1 : next + 1;
    }
    return parts;
}

// Content-ID values are written in angle brackets: "<a@b>" and "a@b" compare equal.
QByteArray contentId(QByteArray id)
{
    id = id.trimmed();
    if (id.startsWith('<') && id.endsWith('>'))
        id = id.mid(1, id.size() - 2);
    return id;
}

} // namespace

bool looksLikeMht(const QByteArray &file)
{
    QByteArrayView body;
    bool ok = false;
    // Only the head of the file is parsed, enough for the longest header block parseHeaders
    // accepts.
    const auto headers = parseHeaders(QByteArrayView(file).first(qMin(file.size(), kMaxHeaderBytes + 2)), body, ok);
    if (!ok || !headers.contains("mime-version"))
        return false;
    const QByteArray type = mediaType(headers.value("content-type"));
    return type.startsWith("multipart/") || type == "text/html";
}

ReadResult readMht(const QByteArray &file, bool withPictures)
{
    if (std::optional<ReadResult> oversize = refuseOversizeFile(file))
        return std::move(*oversize);
    QByteArrayView body;
    bool ok = false;
    const auto headers = parseHeaders(file, body, ok);
    if (!ok)
        return ReadResult::failure(ReadStatus::Damaged, QStringLiteral("its MIME headers do not end"));
    const QByteArray contentType = headers.value("content-type");
    // A single HTML page under MIME headers, not a multipart: its own body is the page, and there
    // are no parts to take pictures from.
    if (mediaType(contentType) == "text/html") {
        Part single { headers, body };
        return readHtml(decodeBody(single), withPictures, {}, parameter(contentType, "charset"));
    }
    const QByteArray boundary = parameter(contentType, "boundary");
    if (boundary.isEmpty())
        return ReadResult::failure(ReadStatus::Damaged, QStringLiteral("its multipart Content-Type names no boundary"));
    const QList<Part> parts = splitParts(body, boundary);
    if (parts.size() > limits::kMaxZipEntries)
        return ReadResult::failure(ReadStatus::LimitExceeded,
            QStringLiteral("the web page has more than %1 parts").arg(limits::kMaxZipEntries));

    // The page: the part the multipart starts with by its Content-ID, else the first HTML part.
    const QByteArray start = contentId(parameter(contentType, "start"));
    const Part *page = nullptr;
    // With no break, the last part carrying the start's Content-ID wins. The second loop assigns
    // only when none matched, so it takes the first HTML part.
    for (const Part &part : parts)
        if (!start.isEmpty() && contentId(part.headers.value("content-id")) == start)
            page = &part;
    for (const Part &part : parts)
        if (!page && mediaType(part.headers.value("content-type")) == "text/html")
            page = &part;
    if (!page)
        return ReadResult::failure(ReadStatus::Damaged, QStringLiteral("the web page archive holds no HTML part"));

    // Pictures by their Content-ID, and by their Content-Location as written and as resolved against
    // the page's own location (pages name their pictures relative to themselves).
    const QUrl pageLocation(QString::fromUtf8(page->headers.value("content-location")));
    QHash<QByteArray, const Part *> byId;
    QHash<QString, const Part *> byLocation;
    // The page itself is left out of both indexes; a duplicate ID or location keeps the later
    // part.
    for (const Part &part : parts) {
        if (&part == page)
            continue;
        if (const QByteArray id = contentId(part.headers.value("content-id")); !id.isEmpty())
            byId.insert(id, &part);
        const QString location = QString::fromUtf8(part.headers.value("content-location"));
        if (!location.isEmpty()) {
            byLocation.insert(location, &part);
            byLocation.insert(pageLocation.resolved(QUrl(location)).toString(), &part);
        }
    }
    // The loader readHtml calls with a picture's source. A cid: source is percent-decoded and
    // looked up by Content-ID; any other source is looked up by location as written, then resolved
    // against the page's location. It returns nullopt when no part holds the source, and the
    // pointers it follows stay valid only while parts lives.
    const auto load = [&](const QString &source) -> std::optional<QByteArray> {
        const Part *found = nullptr;
        if (source.startsWith(QLatin1String("cid:"), Qt::CaseInsensitive))
            found = byId.value(QUrl::fromPercentEncoding(source.mid(4).toUtf8()).toUtf8());
        else
            found = byLocation.value(source, byLocation.value(pageLocation.resolved(QUrl(source)).toString()));
        return found ? std::optional<QByteArray>(decodeBody(*found)) : std::nullopt;
    };
    return readHtml(decodeBody(*page), withPictures, load, parameter(page->headers.value("content-type"), "charset"));
}

} // namespace servers::word
