#include "servers/word/rtf/RtfReader.h"

#include "servers/word/rtf/RtfCodePage.h"
#include "servers/word/rtf/RtfFontTable.h"
#include "servers/word/rtf/RtfTokenizer.h"
#include "servers/word/content/WordBinaryContentBuilder.h"
#include "servers/word/content/Hex.h"
#include "servers/word/content/WordBinaryPictures.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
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
    FontTable, // \fonttbl: the fonts' code pages
    Shape, // \shpinst: a drawing's properties; only its \shptxt holds text
    Label, // \listtext or \pntext: the list label the writer rendered
};

// The state a group inherits from its parent and gives back when it ends (RTF 1.9.1, "Groups").
struct GroupState
{
    Destination destination = Destination::Text;
    int unicodeSkip = 1; // \ucN: fallback characters after each \uN
    bool inTable = false; // \intbl or \itapN with N > 0, reset by \pard
    bool ownsPicture = false; // this group's \pict collects the picture
    bool ownsTextBox = false; // this group is a \shptxt: its text goes after the anchoring paragraph
    bool ignorable = false; // \* seen: an unknown destination word skips the group
    bool atStart = true; // nothing but \* read since the group's opening brace
    bool deleted = false; // \deleted: a tracked deletion, not part of the text
    int font = -1; // \fN; -1: the document's default font (\deffN)
};

enum class PictureType { None, Png, Jpeg, Other };

// Destinations whose text is never part of the document's main text. Looked up for every
// control word, so by view: no copy of the word, no seeded hash.
bool isSkippedDestination(QByteArrayView word)
{
    static const std::unordered_set<std::string_view> names = {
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
        // groups of the list tables and other tables that hold no text of the document
        "nonesttables",
        "list",
        "listlevel",
        "leveltext",
        "levelnumbers",
        "listname",
        "listoverride",
        "lfolevel",
        "listpicture",
        "liststylename",
        "protusertbl",
        "oldcprops",
        "oldpprops",
        "oldsprops",
        "oldtprops",
        "pnseclvl",
        "fchars",
        "lchars",
        "wgrffmtfilter",
        "mhtmltag",
        "htmltag",
    };
    return names.contains(std::string_view(word.data(), static_cast<size_t>(word.size())));
}

// Destinations this reader understands, so \* before them does not skip the group.
bool knownDestination(QByteArrayView word)
{
    return word == "shppict" || word == "pict" || word == "field" || word == "fldrslt" || word == "listtext"
        || word == "pntext" || word == "fonttbl" || word == "shpinst";
}

char16_t symbolCharacter(QByteArrayView word)
{
    static const std::unordered_map<std::string_view, char16_t> characters = {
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
    const auto found = characters.find(std::string_view(word.data(), static_cast<size_t>(word.size())));
    return found == characters.end() ? 0 : found->second;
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
    void finishLabel();
    void finishTextBox();
    void placeTextBoxes();
    WordBinaryContentBuilder &out() { return m_textBox ? *m_textBox : m_builder; }
    void endParagraph(bool inTable);
    int codePageInUse() const;

    GroupState &state() { return m_groups.back(); }

    RtfTokenizer m_tokenizer;
    RtfCodePage m_codePage;
    RtfFontTable m_fonts;
    int m_documentCodePage = 1252; // \ansicpg, \mac, \pc, \pca
    int m_defaultFont = -1; // \deffN
    QString m_label; // the text of the \listtext or \pntext group being read
    bool m_labelSymbol = false; // the label is written in a symbol font: a bullet
    bool m_paragraphLabelled = false; // this paragraph's label was given already
    WordBinaryContentBuilder m_builder;
    std::optional<WordBinaryContentBuilder> m_textBox; // the \shptxt being read
    platform::Content m_pendingTextBoxes; // read, waiting for the end of their anchoring paragraph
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
    if (m_textBox)
        finishTextBox();
    placeTextBoxes();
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
        state().ownsTextBox = false;
        state().ignorable = false;
        state().atStart = true;
        return true;
    case RtfToken::Kind::GroupEnd: {
        flushText();
        if (m_groups.empty()) {
            m_done = true;
            return true;
        }
        if (state().ownsPicture)
            finishPicture();
        if (state().ownsTextBox)
            finishTextBox();
        const bool labelEnds = state().destination == Destination::Label
            && (m_groups.size() < 2 || m_groups[m_groups.size() - 2].destination != Destination::Label);
        m_groups.pop_back();
        if (labelEnds)
            finishLabel();
        m_done = m_groups.empty(); // bytes after the document's closing brace are not part of it
        return true;
    }
    case RtfToken::Kind::ControlWord:
        if (m_groups.empty())
            return true;
        controlWord(token);
        state().atStart = false;
        return true;
    case RtfToken::Kind::ControlSymbol:
        if (!m_groups.empty()) {
            controlSymbol(token);
            state().atStart = false;
        }
        return true;
    case RtfToken::Kind::Text:
        if (!m_groups.empty()) {
            text(token.word);
            state().atStart = false;
        }
        return true;
    case RtfToken::Kind::Binary:
        if (m_groups.empty())
            return true;
        state().atStart = false;
        if (state().destination == Destination::Picture && !m_pictureTooLarge) {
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
        if (!knownDestination(word) || isSkippedDestination(word)) {
            flushText();
            group.destination = Destination::Skip;
            return;
        }
    }
    if (group.destination == Destination::Shape) {
        if (word == "shptxt" && !m_textBox) {
            flushText();
            m_textBox.emplace();
            group.destination = Destination::Text;
            group.ownsTextBox = true;
            group.inTable = false;
        }
        return;
    }
    if (group.destination == Destination::FontTable) {
        if (word == "f" && token.hasParameter)
            m_fonts.beginFont(token.parameter);
        else if (word == "fcharset" && token.hasParameter)
            m_fonts.setCharset(token.parameter);
        else if (word == "cpg" && token.hasParameter)
            m_fonts.setCodePage(token.parameter);
        return;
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
    if (isSkippedDestination(word)) {
        flushText();
        group.destination = Destination::Skip;
        return;
    }
    if (word == "pict") {
        flushText();
        startPicture();
        return;
    }
    if (word == "shpinst") {
        flushText();
        group.destination = Destination::Shape;
        return;
    }
    if (word == "fonttbl") {
        flushText();
        group.destination = Destination::FontTable;
        return;
    }
    if (word == "listtext" || word == "pntext") {
        flushText();
        // A writer may give a paragraph's label twice (\listtext for list-aware readers, \pntext
        // for older ones): the first one counts.
        group.destination = m_paragraphLabelled ? Destination::Skip : Destination::Label;
        m_label.clear();
        m_labelSymbol = false;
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
        m_documentCodePage = token.parameter;
        return;
    }
    if (word == "ansi" || word == "mac" || word == "pc" || word == "pca") {
        flushText();
        m_documentCodePage = word == "ansi" ? 1252 : word == "mac" ? 10000 : word == "pc" ? 437 : 850;
        return;
    }
    // Character properties: the bytes read so far belong to the font before the change.
    if (word == "deff" && token.hasParameter) {
        m_defaultFont = token.parameter;
        return;
    }
    if (word == "f" && token.hasParameter) {
        flushText();
        group.font = token.parameter;
        return;
    }
    if (word == "plain") {
        flushText();
        group.font = -1;
        group.deleted = false;
        return;
    }
    if (word == "deleted") {
        flushText();
        group.deleted = !token.hasParameter || token.parameter != 0;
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
    if (group.destination != Destination::Text && group.destination != Destination::Label)
        return;

    if (word == "u" && token.hasParameter) {
        flushText();
        // \uN is a signed 16-bit value: negative numbers stand for code units above 0x7FFF.
        const qint32 unit = token.parameter < 0 ? token.parameter + 0x10000 : token.parameter;
        if (unit >= 0 && unit <= 0xFFFF && !group.deleted)
            appendCharacter(static_cast<char16_t>(unit));
        m_skip = group.unicodeSkip;
        return;
    }
    if (const char16_t c = symbolCharacter(word)) {
        flushText();
        if (!group.deleted)
            appendCharacter(c);
        return;
    }
    if (group.destination == Destination::Label)
        return;
    if (word == "par") {
        flushText();
        endParagraph(group.inTable);
    } else if (word == "line") {
        flushText();
        out().endParagraph(group.inTable);
    } else if (word == "page" || word == "sect") {
        flushText();
        m_paragraphLabelled = false;
        out().pageBreak();
    } else if (word == "cell") {
        flushText();
        m_paragraphLabelled = false;
        out().endCell();
    } else if (word == "nestcell") { // nested tables are flattened into their outer cell
        flushText();
        endParagraph(true);
    } else if (word == "row") {
        flushText();
        m_paragraphLabelled = false;
        out().endRow();
    }
}

void RtfDocument::controlSymbol(const RtfToken &token)
{
    const char symbol = token.word.isEmpty() ? 0 : token.word.front();
    GroupState &group = state();
    // \* marks a destination only right after the group's opening brace; elsewhere it means nothing.
    if (symbol == '*') {
        group.ignorable = group.atStart;
        return;
    }
    if (group.destination != Destination::Text && group.destination != Destination::Label)
        return;
    if (group.deleted && symbol != '\r' && symbol != '\n')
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
        if (group.destination == Destination::Text)
            endParagraph(group.inTable);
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
    if (destination == Destination::Text || destination == Destination::Label) {
        if (state().deleted)
            return;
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
    m_codePage.setCodePage(codePageInUse());
    QString decoded = m_codePage.decode(m_pendingBytes);
    m_pendingBytes.clear();
    decoded.removeIf([](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\t'); });
    if (!m_groups.empty() && state().destination == Destination::Label) {
        m_label += decoded;
        m_labelSymbol = m_labelSymbol || m_fonts.isSymbol(state().font < 0 ? m_defaultFont : state().font);
        return;
    }
    out().addText(decoded);
}

int RtfDocument::codePageInUse() const
{
    if (m_groups.empty())
        return m_documentCodePage;
    const int font = m_groups.back().font < 0 ? m_defaultFont : m_groups.back().font;
    const int fontCodePage = m_fonts.codePage(font);
    return fontCodePage > 0 ? fontCodePage : m_documentCodePage;
}

void RtfDocument::appendCharacter(char16_t c)
{
    if (!m_groups.empty() && state().destination == Destination::Label) {
        m_label += QChar(c);
        return;
    }
    out().addChar(QChar(c));
}

void RtfDocument::endParagraph(bool inTable)
{
    m_paragraphLabelled = false;
    out().endParagraph(inTable);
    if (!inTable)
        placeTextBoxes();
}

void RtfDocument::finishTextBox()
{
    platform::Content box = m_textBox->finish();
    m_textBox.reset();
    for (platform::ContentRow &row : box.rows)
        m_pendingTextBoxes.rows.append(std::move(row));
}

// A text box's rows follow the paragraph it is anchored in, so the paragraph's own text stays whole.
void RtfDocument::placeTextBoxes()
{
    if (m_textBox || m_pendingTextBoxes.rows.isEmpty())
        return;
    m_builder.appendRows(std::exchange(m_pendingTextBoxes, {}));
}

// The rendered list label starts the paragraph, followed by one space whatever separated it from
// the text (a tab would split the row into cells); a bullet carries no information and gives nothing.
void RtfDocument::finishLabel()
{
    const QString label = m_label.trimmed();
    m_label.clear();
    m_paragraphLabelled = true;
    const bool bullet = m_labelSymbol || label == QLatin1String("o")
        || std::none_of(label.begin(), label.end(), [](QChar c) { return c.isLetterOrNumber(); });
    if (!bullet)
        out().addText(label + QLatin1Char(' '));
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
        out().addPicture(std::move(*picture));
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
