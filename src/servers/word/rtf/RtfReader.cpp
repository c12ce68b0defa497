#include "servers/word/rtf/RtfReader.h"

#include "servers/word/rtf/RtfCodePage.h"
#include "servers/word/rtf/RtfTokenizer.h"
#include "servers/word/content/WordBinaryContentBuilder.h"
#include "servers/word/content/Hex.h"
#include "servers/word/content/WordBinaryPictures.h"

#include <QSet>

#include <vector>

namespace servers::word {

namespace {

constexpr int kMaxUnicodeSkip = 64;

// What the text of a group is for.
enum class Destination {
    Text, // document text
    Skip, // a table, header, note, unknown \* destination, field instruction...: nothing shown
    Field, // a \field group: only its \fldrslt child shows text
    Picture, // a \pict group: hexadecimal or \bin data
};

// The state a group inherits from its parent and gives back when it ends (RTF 1.9.1, "Groups").
struct GroupState
{
    Destination destination = Destination::Text;
    int unicodeSkip = 1; // \ucN: fallback characters after each \uN
    bool inTable = false; // \intbl or \itapN with N > 0, reset by \pard
    bool ownsPicture = false; // this group's \pict collects the picture
    bool ignorable = false; // \* seen: an unknown destination word skips the group
};

enum class PictureType { None, Png, Jpeg, Other };

// Destinations whose text is never part of the document's main text.
const QSet<QByteArray> &skippedDestinations()
{
    static const QSet<QByteArray> names = {
        "fonttbl",
        "colortbl",
        "stylesheet",
        "info",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "footnote",
        "annotation",
        "atnid",
        "atnauthor",
        "fldinst",
        "pntext",
        "listtext",
        "listtable",
        "listoverridetable",
        "revtbl",
        "rsidtbl",
        "generator",
        "xmlnstbl",
        "themedata",
        "colorschememapping",
        "datastore",
        "latentstyles",
        "pgdsctbl",
        "nonshppict",
        "shprslt",
        "objdata",
        "filetbl",
        "userprops",
        "bkmkstart",
        "bkmkend",
        "xe",
        "tc",
        "txe",
        "template",
        "docvar",
        "ftnsep",
        "ftnsepc",
        "ftncn",
        "aftnsep",
        "aftnsepc",
        "aftncn",
        "object",
        "pn",
        "comment",
        "private",
        "mmathPr",
        "panose",
        "falt",
    };
    return names;
}

// Destinations this reader understands, so \* before them does not skip the group.
bool knownDestination(QByteArrayView word)
{
    return word == "shppict" || word == "pict" || word == "field" || word == "fldrslt";
}

char16_t symbolCharacter(QByteArrayView word)
{
    static const QHash<QByteArray, char16_t> characters = {
        { "emdash", u'\u2014' },
        { "endash", u'\u2013' },
        { "bullet", u'\u2022' },
        { "lquote", u'\u2018' },
        { "rquote", u'\u2019' },
        { "ldblquote", u'\u201C' },
        { "rdblquote", u'\u201D' },
        { "tab", u'\t' },
        { "emspace", u' ' },
        { "enspace", u' ' },
        { "qmspace", u' ' },
    };
    return characters.value(word.toByteArray(), 0);
}

class RtfDocument final
{
public:
    explicit RtfDocument(QByteArrayView input)
        : m_tokenizer(input)
    { }

    ReadResult read();

private:
    bool token(const RtfToken &token);
    void controlWord(const RtfToken &token);
    void controlSymbol(const RtfToken &token);
    void text(QByteArrayView bytes);
    void flushText();
    void appendCharacter(char16_t c);
    void startPicture();
    void finishPicture();

    GroupState &state() { return m_groups.back(); }

    RtfTokenizer m_tokenizer;
    RtfCodePage m_codePage;
    WordBinaryContentBuilder m_builder;
    std::vector<GroupState> m_groups;
    QByteArray m_pendingBytes;
    int m_skip = 0; // fallback characters still to skip after \uN
    bool m_done = false;
    ReadResult m_failure;

    bool m_pictureActive = false;
    PictureType m_pictureType = PictureType::None;
    QByteArray m_pictureHex;
    QByteArray m_pictureBinary;
    bool m_pictureTooLarge = false;
    int m_pictures = 0;
};

ReadResult RtfDocument::read()
{
    while (!m_done) {
        const RtfToken next = m_tokenizer.next();
        if (next.kind == RtfToken::Kind::End)
            break;
        if (next.kind == RtfToken::Kind::Error)
            return ReadResult::failure(ReadStatus::Damaged, m_tokenizer.error());
        if (!token(next))
            return m_failure;
        if (m_builder.limitHit())
            return ReadResult::failure(ReadStatus::LimitExceeded,
                QStringLiteral("the document's text passes the limit of %1 characters")
                    .arg(limits::kMaxTextCharacters));
    }
    // A document cut short keeps the text read so far, as a word processor shows it.
    flushText();
    if (m_pictureActive)
        finishPicture();
    if (m_builder.limitHit())
        return ReadResult::failure(ReadStatus::LimitExceeded,
            QStringLiteral("the document's text passes the limit of %1 characters").arg(limits::kMaxTextCharacters));
    ReadResult result;
    result.content = m_builder.finish();
    return result;
}

bool RtfDocument::token(const RtfToken &token)
{
    // Fallback characters after \uN: each text byte, symbol, word or \bin counts as one; a group
    // boundary ends the skipping.
    if (m_skip > 0) {
        switch (token.kind) {
        case RtfToken::Kind::Text: {
            const qsizetype skipped = qMin<qsizetype>(m_skip, token.word.size());
            m_skip -= static_cast<int>(skipped);
            if (skipped < token.word.size() && !m_groups.empty())
                text(token.word.sliced(skipped));
            return true;
        }
        case RtfToken::Kind::ControlWord:
        case RtfToken::Kind::ControlSymbol:
        case RtfToken::Kind::Binary: --m_skip; return true;
        default: m_skip = 0; break;
        }
    }

    switch (token.kind) {
    case RtfToken::Kind::GroupStart:
        flushText();
        if (m_groups.size() >= static_cast<size_t>(limits::kMaxNesting)) {
            m_failure = ReadResult::failure(ReadStatus::LimitExceeded,
                QStringLiteral("RTF groups nest deeper than %1 levels at byte %2")
                    .arg(limits::kMaxNesting)
                    .arg(m_tokenizer.offset() - 1));
            return false;
        }
        m_groups.push_back(m_groups.empty() ? GroupState() : state());
        state().ownsPicture = false;
        state().ignorable = false;
        return true;
    case RtfToken::Kind::GroupEnd:
        flushText();
        if (m_groups.empty()) {
            m_done = true;
            return true;
        }
        if (state().ownsPicture)
            finishPicture();
        m_groups.pop_back();
        m_done = m_groups.empty(); // bytes after the document's closing brace are not part of it
        return true;
    case RtfToken::Kind::ControlWord:
        if (m_groups.empty())
            return true;
        controlWord(token);
        return true;
    case RtfToken::Kind::ControlSymbol:
        if (!m_groups.empty())
            controlSymbol(token);
        return true;
    case RtfToken::Kind::Text:
        if (!m_groups.empty())
            text(token.word);
        return true;
    case RtfToken::Kind::Binary:
        if (!m_groups.empty() && state().destination == Destination::Picture && !m_pictureTooLarge) {
            if (m_pictureBinary.size() + token.word.size() > limits::kMaxPictureBytes)
                m_pictureTooLarge = true;
            else
                m_pictureBinary.append(token.word);
        }
        return true;
    default: return true;
    }
}

void RtfDocument::controlWord(const RtfToken &token)
{
    const QByteArrayView word = token.word;
    GroupState &group = state();
    if (group.destination == Destination::Skip)
        return;

    if (group.ignorable) {
        group.ignorable = false;
        if (!knownDestination(word) || skippedDestinations().contains(word.toByteArray())) {
            flushText();
            group.destination = Destination::Skip;
            return;
        }
    }
    if (group.destination == Destination::Picture) {
        if (word == "pngblip")
            m_pictureType = PictureType::Png;
        else if (word == "jpegblip")
            m_pictureType = PictureType::Jpeg;
        else if (word.endsWith("blip") || word == "wmetafile" || word == "macpict" || word == "dibitmap"
            || word == "wbitmap" || word == "pmmetafile")
            m_pictureType = PictureType::Other;
        return;
    }
    if (skippedDestinations().contains(word.toByteArray())) {
        flushText();
        group.destination = Destination::Skip;
        return;
    }
    if (word == "pict") {
        flushText();
        startPicture();
        return;
    }
    if (word == "field") {
        flushText();
        group.destination = Destination::Field;
        return;
    }
    if (word == "fldrslt") {
        group.destination = Destination::Text;
        return;
    }

    // Document and paragraph properties apply whatever the destination shows.
    if (word == "ansicpg" && token.hasParameter) {
        flushText();
        m_codePage.setCodePage(token.parameter);
        return;
    }
    if (word == "ansi" || word == "mac" || word == "pc" || word == "pca") {
        flushText();
        m_codePage.setCodePage(word == "ansi" ? 1252 : word == "mac" ? 10000 : word == "pc" ? 437 : 850);
        return;
    }
    if (word == "uc") {
        group.unicodeSkip = qBound(0, token.hasParameter ? token.parameter : 1, kMaxUnicodeSkip);
        return;
    }
    if (word == "pard") {
        group.inTable = false;
        return;
    }
    if (word == "intbl") {
        group.inTable = true;
        return;
    }
    if (word == "itap") {
        group.inTable = token.hasParameter && token.parameter > 0;
        return;
    }
    if (group.destination != Destination::Text)
        return;

    if (word == "u" && token.hasParameter) {
        flushText();
        // \uN is a signed 16-bit value: negative numbers stand for code units above 0x7FFF.
        const qint32 unit = token.parameter < 0 ? token.parameter + 0x10000 : token.parameter;
        if (unit >= 0 && unit <= 0xFFFF)
            appendCharacter(static_cast<char16_t>(unit));
        m_skip = group.unicodeSkip;
        return;
    }
    if (word == "par" || word == "line") {
        flushText();
        m_builder.endParagraph(group.inTable);
    } else if (word == "page" || word == "sect") {
        flushText();
        m_builder.pageBreak();
    } else if (word == "cell") {
        flushText();
        m_builder.endCell();
    } else if (word == "nestcell") { // nested tables are flattened into their outer cell
        flushText();
        m_builder.endParagraph(true);
    } else if (word == "row") {
        flushText();
        m_builder.endRow();
    } else if (const char16_t c = symbolCharacter(word)) {
        flushText();
        appendCharacter(c);
    }
}

void RtfDocument::controlSymbol(const RtfToken &token)
{
    const char symbol = token.word.isEmpty() ? 0 : token.word.front();
    GroupState &group = state();
    if (symbol == '*') {
        group.ignorable = true;
        return;
    }
    if (group.destination != Destination::Text)
        return;
    switch (symbol) {
    case '\'': m_pendingBytes.append(static_cast<char>(token.hexByte)); return;
    case '\\':
    case '{':
    case '}': m_pendingBytes.append(symbol); return;
    case '~':
        flushText();
        appendCharacter(u'\u00A0');
        return;
    case '_': // a non-breaking hyphen reads as a hyphen
        flushText();
        appendCharacter(u'-');
        return;
    case '\r':
    case '\n': // a backslash before a line end is a paragraph end
        flushText();
        m_builder.endParagraph(group.inTable);
        return;
    case '\t':
        flushText();
        appendCharacter(u'\t');
        return;
    default: // \- optional hyphen, \: index subentry, \| formula: nothing to show
        return;
    }
}

void RtfDocument::text(QByteArrayView bytes)
{
    const Destination destination = state().destination;
    if (destination == Destination::Text) {
        m_pendingBytes.append(bytes);
        if (m_pendingBytes.size() > 64 * 1024)
            flushText();
        return;
    }
    if (destination != Destination::Picture || m_pictureTooLarge)
        return;
    for (char c : bytes) {
        if (hexDigitValue(c) >= 0)
            m_pictureHex.append(c);
    }
    if (m_pictureHex.size() > 2 * limits::kMaxPictureBytes)
        m_pictureTooLarge = true;
}

void RtfDocument::flushText()
{
    if (m_pendingBytes.isEmpty())
        return;
    QString decoded = m_codePage.decode(m_pendingBytes);
    m_pendingBytes.clear();
    decoded.removeIf([](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\t'); });
    m_builder.addText(decoded);
}

void RtfDocument::appendCharacter(char16_t c)
{
    m_builder.addChar(QChar(c));
}

void RtfDocument::startPicture()
{
    if (m_pictureActive) { // a picture inside a picture is not one
        state().destination = Destination::Skip;
        return;
    }
    m_pictureActive = true;
    m_pictureType = PictureType::None;
    m_pictureHex.clear();
    m_pictureBinary.clear();
    m_pictureTooLarge = false;
    state().destination = Destination::Picture;
    state().ownsPicture = true;
}

void RtfDocument::finishPicture()
{
    m_pictureActive = false;
    const PictureType type = m_pictureType;
    QByteArray data = m_pictureBinary.isEmpty() ? QByteArray::fromHex(m_pictureHex) : m_pictureBinary;
    m_pictureHex.clear();
    m_pictureBinary.clear();
    if (m_pictureTooLarge || m_pictures >= limits::kMaxPictures
        || (type != PictureType::Png && type != PictureType::Jpeg))
        return;
    const QString mime = type == PictureType::Png ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
    if (auto picture = WordBinaryPictures::pictureFromBytes(data, mime)) {
        m_builder.addPicture(std::move(*picture));
        ++m_pictures;
    }
}

} // namespace

ReadResult readRtf(const QByteArray &file)
{
    if (auto oversize = refuseOversizeFile(file))
        return std::move(*oversize);
    const QByteArrayView trimmed = QByteArrayView(file).trimmed();
    if (!trimmed.startsWith("{\\rtf"))
        return ReadResult::failure(ReadStatus::Unsupported,
            QStringLiteral("not an RTF document: it does not begin "
                           "with {\\rtf"));
    RtfDocument document(trimmed);
    return document.read();
}

} // namespace servers::word
