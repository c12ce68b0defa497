/*
 * Turns an HTML page into paragraphs, tables and pictures through a ContentBuilder. readHtml
 * decodes the page to UTF-8, collects the bullet list levels named in its style sheet text, and
 * parses it with HtmlTree. HtmlWalk then goes through the tree depth first on an explicit stack of
 * frames. classify gives each element a Role; enter runs when the element is reached and leave
 * runs after its last child. Text builds up in one line buffer with HTML white space collapsed,
 * and is flushed as a paragraph at block, cell and list boundaries. A picture-limit failure or a
 * builder failure stops the walk before its next step.
 */
#include "servers/word/html/HtmlReader.h"

#include "servers/word/content/ContentBuilder.h"
#include "servers/word/content/ListNumbering.h"
#include "servers/word/content/PictureProbe.h"
#include "servers/word/html/HtmlCharset.h"
#include "servers/word/html/HtmlPictures.h"
#include "servers/word/html/HtmlTree.h"

#include <QStringDecoder>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace servers::word {

namespace {

// What the walk does with an element.
enum class Role {
    // Roles decide only how text is split and labelled; an Inline element adds no boundary, so its
    // text joins the open line.
    Inline, // read through
    Skip, // nothing of it is text: scripts, styles, hidden elements, note references
    Block, // a paragraph boundary before and after
    Break, // <br>: ends the row
    Picture, // <img>
    Table,
    Row,
    Cell,
    NumberedList, // <ol>
    BulletList, // <ul>, <menu>, <dir>
    ListItem, // <li>
    Preformatted, // <pre>, <listing>, <xmp>, <textarea>: white space kept, line ends end rows
    ListLabel, // a word processor's written list label (mso-list:Ignore)
    Tab, // a word processor's tab (mso-tab-count)
    SpaceRun, // a word processor's run of spaces written as no-break spaces (mso-spacerun)
};

// Only the five HTML space characters count here; no-break spaces (UTF-8 C2 A0) are kept as text.
bool isHtmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// An absent attribute and an empty one both give an empty view, so callers cannot tell them apart.
std::string_view attribute(const GumboElement &element, const char *name)
{
    const GumboAttribute *found = gumbo_get_attribute(&element.attributes, name);
    return found ? std::string_view(found->value) : std::string_view();
}

// A style or class value in lower case without white space, so "Display: none" finds "display:none".
std::string squeezed(std::string_view value)
{
    // Only ASCII capitals are lowered, so multi-byte UTF-8 sequences pass through unchanged.
    std::string out;
    out.reserve(value.size());
    for (const char c : value)
        if (!isHtmlSpace(c))
            out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
    return out;
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// "l0:level2" from a paragraph's "mso-list:l0 level2 lfo1" (its style squeezed), else empty.
std::string msoListLevel(std::string_view style)
{
    const size_t at = style.find("mso-list:l");
    if (at == std::string_view::npos)
        return {};
    // Adding 9, the length of "mso-list:", leaves p on the list name's leading 'l'.
    size_t p = at + 9;
    std::string key;
    while (p < style.size() && (style[p] == 'l' || (style[p] >= '0' && style[p] <= '9')))
        key.push_back(style[p++]);
    if (style.substr(p, 5) != "level")
        return {};
    key += ":level";
    p += 5;
    while (p < style.size() && style[p] >= '0' && style[p] <= '9')
        key.push_back(style[p++]);
    return key;
}

// The list levels a word processor's web page defines as bullets, by "l0:level1", from the
// "@list l0:level1 {mso-level-number-format:bullet; ...}" rules of its style sheet.
std::set<std::string> msoBulletLevels(const QByteArray &page)
{
    std::set<std::string> bullets;
    const std::string_view text(page.constData(), static_cast<size_t>(page.size()));
    // Each "@list " rule is looked at on its own; a rule with no '{' or '}' after it is skipped.
    for (size_t at = text.find("@list "); at != std::string_view::npos; at = text.find("@list ", at + 6)) {
        const size_t open = text.find('{', at);
        const size_t close = open == std::string_view::npos ? open : text.find('}', open);
        // A name longer than 64 bytes between "@list " and '{' is taken as not a list rule.
        if (close == std::string_view::npos || open - at > 64)
            continue;
        const std::string name = squeezed(text.substr(at + 6, open - at - 6));
        if (contains(squeezed(text.substr(open, close - open)), "mso-level-number-format:bullet"))
            bullets.insert(name);
    }
    return bullets;
}

NumberFormat listFormat(std::string_view type, std::string_view style)
{
    // A list-style-type in the style wins over the type attribute. Values are matched as prefixes,
    // so "decimal-leading-zero" is tested before "decimal"; otherwise "decimal-leading-zero;"
    // would read as Decimal.
    if (const size_t at = style.find("list-style-type:"); at != std::string_view::npos) {
        const std::string_view value = style.substr(at + 16);
        const auto is = [&value](std::string_view name) { return value.substr(0, name.size()) == name; };
        if (is("none"))
            return NumberFormat::None;
        if (is("lower-alpha") || is("lower-latin"))
            return NumberFormat::LowerLetterBase26;
        if (is("upper-alpha") || is("upper-latin"))
            return NumberFormat::UpperLetterBase26;
        if (is("lower-roman"))
            return NumberFormat::LowerRoman;
        if (is("upper-roman"))
            return NumberFormat::UpperRoman;
        if (is("decimal-leading-zero"))
            return NumberFormat::DecimalZero;
        if (is("decimal"))
            return NumberFormat::Decimal;
    }
    // type is compared case-sensitively because "a" and "A" (and "i" and "I") pick different
    // formats.
    if (type == "a")
        return NumberFormat::LowerLetterBase26;
    if (type == "A")
        return NumberFormat::UpperLetterBase26;
    if (type == "i")
        return NumberFormat::LowerRoman;
    if (type == "I")
        return NumberFormat::UpperRoman;
    return NumberFormat::Decimal;
}

// Leading and trailing spaces are trimmed; empty or non-numeric text gives the fallback, e.g.
// start="x" keeps the default start.
int parseInt(std::string_view text, int fallback)
{
    bool ok = false;
    const int value = QByteArray(text.data(), static_cast<qsizetype>(text.size())).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// The numbers of one <ol> while its items are read.
struct OrderedList
{
    ListLevels levels;
    ListCounter counter;
    bool reversed = false;
    // The counter works from levels[0].start for a plain list. A reversed list, or an item with a
    // value attribute, needs this running value to be handed to the counter explicitly.
    int next = 0; // the next value of a reversed list
};

class HtmlWalk final
{
public:
    // m_load is held by reference, so the loader must outlive the walk; readHtml keeps it alive
    // for the whole run.
    HtmlWalk(bool withPictures, const PictureLoader &load, std::set<std::string> bulletLevels)
        : m_withPictures(withPictures)
        , m_load(load)
        , m_bulletLevels(std::move(bulletLevels))
    { }

    ReadResult run(const GumboNode *document);

private:
    struct Frame
    {
        const GumboNode *node;
        // Index of the next child to visit; a frame is finished once it reaches the children's
        // length.
        unsigned next;
        Role role;
    };

    Role classify(const GumboElement &element);
    void enter(const GumboElement &element, Role role);
    void leave(const Frame &frame);
    void text(std::string_view text);
    void appendVisible(std::string_view text);
    void picture(const GumboElement &element);
    void beginItem(const GumboElement &element);

    // Ends the line when it holds something besides a list label.
    void boundary();
    // Ends the line whatever it holds (a <br>, a list item).
    void endLine(bool evenEmpty);

    bool m_withPictures;
    const PictureLoader &m_load;
    std::set<std::string> m_bulletLevels;
    ContentBuilder m_builder;
    // The row being built. It becomes a paragraph only through endLine.
    std::string m_line; // UTF-8
    bool m_hasContent = false; // the line holds text or a picture, not only a list label
    // Set by white space and written as one ' ' before the next visible text, but only when the
    // line already holds something. Leading spaces are therefore dropped.
    bool m_pendingSpace = false;
    // Counts open preformatted elements so that nesting does not end preformatted mode early.
    // m_spaceRuns and m_labelDepth are counted the same way.
    int m_preformatted = 0;
    int m_spaceRuns = 0;
    int m_labelDepth = 0;
    std::string m_label;
    bool m_bulletParagraph = false; // the open paragraph belongs to a bullet level of a word processor's list
    // One entry per open <ol>, <ul>, <menu> or <dir>; enter pushes it and leave pops it, so an
    // <li> numbers against the innermost list.
    std::vector<std::optional<OrderedList>> m_lists; // nothing for a bullet list
    int m_pictures = 0;
    // Stays a success until picture() records the picture limit; run checks it before each step.
    ReadResult m_failure;
};

Role HtmlWalk::classify(const GumboElement &element)
{
    switch (element.tag) {
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_APPLET:
    case GUMBO_TAG_SVG:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_DATALIST:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_NOEMBED: return Role::Skip;
    default: break;
    }
    // The hidden attribute hides the element whatever its value, so only its presence is checked.
    if (gumbo_get_attribute(&element.attributes, "hidden"))
        return Role::Skip;
    const std::string style = squeezed(attribute(element, "style"));
    if (!style.empty()) {
        // Hidden text, and a word processor's notes, comments and note references: not main text.
        if (contains(style, "display:none") || contains(style, "mso-hide:all")
            || contains(style, "mso-element:footnote-list") || contains(style, "mso-element:endnote-list")
            || contains(style, "mso-element:comment-list") || contains(style, "mso-footnote-id:")
            || contains(style, "mso-endnote-id:") || contains(style, "mso-comment-reference:"))
            return Role::Skip;
        if (contains(style, "mso-list:ignore"))
            return Role::ListLabel;
        if (contains(style, "mso-tab-count:"))
            return Role::Tab;
        if (contains(style, "mso-spacerun:yes"))
            return Role::SpaceRun;
    }
    if (const std::string_view cls = attribute(element, "class"); !cls.empty()) {
        const std::string name = squeezed(cls);
        if (name == "sdfootnoteanc" || name == "sdendnoteanc" || name == "msocommentreference")
            return Role::Skip;
    }
    if (element.tag == GUMBO_TAG_DIV) {
        const std::string_view id = attribute(element, "id");
        // Only <div> ids are checked, and as prefixes, so any id beginning with either string is
        // dropped.
        if (id.substr(0, 10) == "sdfootnote" || id.substr(0, 9) == "sdendnote")
            return Role::Skip;
    }
    switch (element.tag) {
    case GUMBO_TAG_BR:
        // A word processor writes a page break as a <br> that starts a new page: it ends no row.
        return contains(style, "page-break-before:always") ? Role::Block : Role::Break;
    case GUMBO_TAG_IMG: return Role::Picture;
    case GUMBO_TAG_TABLE: return Role::Table;
    case GUMBO_TAG_TR: return Role::Row;
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH: return Role::Cell;
    case GUMBO_TAG_OL: return Role::NumberedList;
    case GUMBO_TAG_UL:
    case GUMBO_TAG_MENU:
    case GUMBO_TAG_DIR: return Role::BulletList;
    case GUMBO_TAG_LI: return Role::ListItem;
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_LISTING:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_PLAINTEXT:
    case GUMBO_TAG_TEXTAREA: return Role::Preformatted;
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_BODY:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_HGROUP:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_LEGEND:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_HTML: return Role::Block;
    default: return Role::Inline;
    }
}

void HtmlWalk::endLine(bool evenEmpty)
{
    if (!evenEmpty && !m_hasContent && m_line.empty())
        return;
    // A paragraph kept open by no-break spaces alone is an empty one.
    if (m_line.find_first_not_of(" \xC2\xA0") == std::string::npos)
        m_line.clear();
    // The paragraph is still emitted when evenEmpty is set, so two <br> in a row give one empty
    // row.
    m_builder.beginParagraph();
    m_builder.appendText(m_line);
    m_builder.endParagraph();
    m_line.clear();
    m_hasContent = false;
    m_pendingSpace = false;
}

void HtmlWalk::boundary()
{
    if (m_hasContent)
        endLine(false);
}

void HtmlWalk::appendVisible(std::string_view text)
{
    if (text.empty())
        return;
    if (m_labelDepth > 0) {
        // Text inside a list label goes to m_label; leave() decides whether it reaches the line.
        m_label.append(text);
        return;
    }
    // Example: "a <b>b</b>" sets the pending space after "a", so the line becomes "a b".
    if (m_pendingSpace && !m_line.empty())
        m_line.push_back(' ');
    m_pendingSpace = false;
    m_line.append(text);
    m_hasContent = true;
}

void HtmlWalk::text(std::string_view text)
{
    // A soft hyphen gives nothing.
    for (size_t at = text.find("\xC2\xAD"); at != std::string_view::npos; at = text.find("\xC2\xAD")) {
        this->text(text.substr(0, at));
        text.remove_prefix(at + 2);
    }
    if (m_spaceRuns > 0) {
        // The run's no-break spaces stand for plain spaces.
        m_pendingSpace = false;
        for (size_t at = text.find("\xC2\xA0"); at != std::string_view::npos; at = text.find("\xC2\xA0")) {
            m_line.append(text.substr(0, at));
            m_line.push_back(' ');
            text.remove_prefix(at + 2);
        }
        m_line.append(text);
        return;
    }
    if (m_preformatted > 0) {
        // Each '\n' ends the row even when it is empty, so blank lines in <pre> stay as empty
        // rows. Spaces inside a row are kept.
        for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
            appendVisible(text.substr(0, end));
            endLine(true);
            text.remove_prefix(end + 1);
        }
        appendVisible(text);
        return;
    }
    size_t start = 0;
    while (start < text.size()) {
        if (isHtmlSpace(text[start])) {
            if (m_labelDepth > 0)
                m_label.push_back(' ');
            m_pendingSpace = true;
            ++start;
            continue;
        }
        size_t stop = start;
        while (stop < text.size() && !isHtmlSpace(text[stop]))
            ++stop;
        appendVisible(text.substr(start, stop - start));
        start = stop;
    }
}

void HtmlWalk::picture(const GumboElement &element)
{
    if (!m_withPictures)
        return;
    const std::string_view source = attribute(element, "src");
    if (source.empty())
        return;
    // Every <img> with a src counts towards the limit, also one that later fails to load.
    if (++m_pictures > limits::kMaxPictures) {
        m_failure = ReadResult::failure(
            ReadStatus::LimitExceeded, QStringLiteral("the page has more than %1 pictures").arg(limits::kMaxPictures));
        return;
    }
    const QString src = QString::fromUtf8(source.data(), static_cast<qsizetype>(source.size())).trimmed();
    std::optional<QByteArray> bytes = decodeDataUrl(src);
    // A data: URL that decodeDataUrl refused is never handed to the loader, so the loader only
    // sees other references.
    if (!bytes && m_load && !src.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        bytes = m_load(src);
    // A picture that cannot be had shows as nothing; the text is still worth having.
    if (!bytes || bytes->size() > limits::kMaxPictureBytes)
        return;
    // Only a picture that probePicture accepts is added and marks the line as having content.
    if (std::optional<platform::Picture> probed = probePicture(std::move(*bytes))) {
        m_builder.addPicture(std::move(*probed));
        m_hasContent = true;
    }
}

void HtmlWalk::beginItem(const GumboElement &element)
{
    // endLine(false) flushes a line that holds only the previous item's label, so an empty item
    // still shows its number.
    endLine(false);
    // An item in a bullet list, or outside any list, gets no label.
    if (m_lists.empty() || !m_lists.back())
        return;
    OrderedList &list = *m_lists.back();
    const std::string_view value = attribute(element, "value");
    if (!value.empty())
        list.next = parseInt(value, list.next);
    if (!value.empty() || list.reversed)
        list.counter.setNext(0, list.next);
    const QString label = list.counter.count(list.levels, 0);
    // Example: a reversed list with three items and no start begins at 3, and each item hands 3,
    // 2, then 1 to the counter.
    list.next = list.reversed ? list.next - 1 : list.next + 1;
    if (!label.isEmpty()) {
        // The label replaces the line, which endLine just cleared, and the pending space separates
        // it from the item's text.
        m_line = label.toStdString();
        m_pendingSpace = true;
    }
}

void HtmlWalk::enter(const GumboElement &element, Role role)
{
    switch (role) {
    case Role::Block:
        boundary();
        // Only a block whose style names a list level changes m_bulletParagraph; leave() clears it
        // again.
        if (const std::string level = msoListLevel(squeezed(attribute(element, "style"))); !level.empty())
            m_bulletParagraph = m_bulletLevels.count(level) > 0;
        break;
    case Role::Break: endLine(true); break;
    case Role::Picture: picture(element); break;
    case Role::Table:
        boundary();
        m_builder.beginTable();
        break;
    case Role::Row: m_builder.beginRow(); break;
    case Role::Cell:
        boundary();
        m_builder.beginCell();
        break;
    case Role::NumberedList: {
        boundary();
        OrderedList list;
        const std::string style = squeezed(attribute(element, "style"));
        list.levels[0].format = listFormat(attribute(element, "type"), style);
        list.levels[0].text = QStringLiteral("%1.");
        list.reversed = gumbo_get_attribute(&element.attributes, "reversed") != nullptr;
        // Only direct <li> children are counted; this count is the default first number of a
        // reversed list.
        int items = 0;
        for (unsigned i = 0; i < element.children.length; ++i) {
            const auto *child = static_cast<const GumboNode *>(element.children.data[i]);
            items += child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_LI;
        }
        // Example: <ol reversed> with four items gives 4 when start is absent or not a number.
        list.next = parseInt(attribute(element, "start"), list.reversed ? items : 1);
        list.levels[0].start = list.next;
        m_lists.emplace_back(std::move(list));
        break;
    }
    case Role::BulletList:
        boundary();
        m_lists.emplace_back(std::nullopt);
        break;
    case Role::ListItem: beginItem(element); break;
    case Role::Preformatted:
        boundary();
        ++m_preformatted;
        break;
    case Role::ListLabel:
        // Only the outermost label clears m_label, so nested label spans add to one label.
        if (m_labelDepth++ == 0)
            m_label.clear();
        break;
    case Role::Tab: {
        const size_t at = squeezed(attribute(element, "style")).find("mso-tab-count:");
        // Skipping 14 characters, the length of "mso-tab-count:", reaches the count; at most 3
        // characters are read, the fallback is 1, and the result is clamped to 1..100.
        const int count = qBound(1, parseInt(squeezed(attribute(element, "style")).substr(at + 14, 3), 1), 100);
        // Tabs go straight into m_line, and any pending space is dropped so it cannot come before
        // them.
        m_line.append(static_cast<size_t>(count), '\t');
        m_pendingSpace = false;
        m_hasContent = true;
        break;
    }
    case Role::SpaceRun: ++m_spaceRuns; break;
    case Role::Inline:
    case Role::Skip: break;
    }
}

void HtmlWalk::leave(const Frame &frame)
{
    switch (frame.role) {
    case Role::Block:
        boundary();
        m_bulletParagraph = false;
        break;
    case Role::Table:
        boundary();
        m_builder.endTable();
        break;
    case Role::Row: m_builder.endRow(); break;
    case Role::Cell:
        boundary();
        m_builder.endCell();
        break;
    case Role::NumberedList:
    case Role::BulletList:
        boundary();
        m_lists.pop_back();
        break;
    // Unlike boundary(), this also flushes a line that holds only its label.
    case Role::ListItem: endLine(false); break;
    case Role::Preformatted:
        boundary();
        --m_preformatted;
        break;
    case Role::ListLabel:
        if (--m_labelDepth == 0) {
            const QString label = QString::fromStdString(m_label).trimmed();
            bool numbered = false;
            // A written label counts as a number if it has any letter or digit. Word's "o" bullet
            // counts too, which is why a bullet paragraph is excluded by m_bulletParagraph.
            for (const QChar c : label)
                numbered = numbered || c.isLetterOrNumber();
            // Bullets give nothing; a number is the label, then one space.
            if (numbered && !m_bulletParagraph) {
                // The label is appended through appendVisible, so it marks the line as having
                // content.
                appendVisible(label.toStdString());
                m_pendingSpace = true;
            }
        }
        break;
    case Role::SpaceRun: --m_spaceRuns; break;
    default: break;
    }
}

ReadResult HtmlWalk::run(const GumboNode *document)
{
    std::vector<Frame> stack;
    // The document frame has the Inline role, so leaving it at the end does nothing.
    stack.push_back({ document, 0, Role::Inline });
    while (!stack.empty()) {
        if (!m_failure)
            return m_failure;
        if (!m_builder.ok())
            return m_builder.failure();
        Frame &frame = stack.back();
        // The document node keeps its children in a different union member from an element.
        const GumboVector &children = frame.node->type == GUMBO_NODE_DOCUMENT ? frame.node->v.document.children
                                                                              : frame.node->v.element.children;
        if (frame.next >= children.length) {
            // The frame is copied before pop_back because the reference would be left dangling;
            // leave() then runs after the element's children.
            const Frame done = frame;
            stack.pop_back();
            leave(done);
            continue;
        }
        const auto *child = static_cast<const GumboNode *>(children.data[frame.next++]);
        switch (child->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE: text(child->v.text.text); break;
        case GUMBO_NODE_ELEMENT: {
            const Role role = classify(child->v.element);
            if (role == Role::Skip)
                break;
            enter(child->v.element, role);
            // A word processor's tab is written as spaces: its content is what enter() replaced.
            if (role != Role::Tab)
                stack.push_back({ child, 0, role });
            break;
        }
        // Comment nodes and any other node types give nothing.
        default: break; // comments, templates
        }
    }
    // Text left after the last boundary becomes the final paragraph.
    endLine(false);
    if (!m_builder.ok())
        return m_builder.failure();
    ReadResult result;
    result.content = m_builder.finish();
    return result;
}

// The prefix must already be lower case; only the text side is lowered, and only for ASCII.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? c + 32 : c) != prefix[i])
            return false;
    }
    return true;
}

} // namespace

bool looksLikeHtml(const QByteArray &file)
{
    // Only the first 4096 bytes are examined. With a UTF-16 byte order mark they are first decoded
    // to UTF-8 so the ASCII tests below apply.
    QByteArray head = file.left(4096);
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        head = decodePage(head).toUtf8();
    std::string_view text(head.constData(), static_cast<size_t>(head.size()));
    if (startsWithNoCase(text, "\xEF\xBB\xBF"))
        text.remove_prefix(3);
    while (!text.empty()) {
        if (isHtmlSpace(text.front())) {
            text.remove_prefix(1);
        } else if (startsWithNoCase(text, "<!--") || startsWithNoCase(text, "<?")) {
            // text begins with "<!--" or "<?", so text[1] exists and tells the two apart.
            const std::string_view close = text[1] == '?' ? "?>" : "-->";
            const size_t end = text.find(close);
            if (end == std::string_view::npos)
                return false;
            // When a comment or declaration has no end within the examined bytes, the file is
            // rejected.
            text.remove_prefix(end + close.size());
        } else {
            break;
        }
    }
    for (const std::string_view start : { "<!doctype html", "<html", "<head", "<body", "<meta", "<title" })
        if (startsWithNoCase(text, start) && text.size() > start.size()
            && (isHtmlSpace(text[start.size()]) || text[start.size()] == '>' || text[start.size()] == '/'))
            return true;
    return false;
}

ReadResult readHtml(
    const QByteArray &file, bool withPictures, const PictureLoader &load, const QByteArray &outerCharset)
{
    if (std::optional<ReadResult> oversize = refuseOversizeFile(file))
        return std::move(*oversize);
    QByteArray utf8 = decodePage(file, outerCharset).toUtf8();
    // The bullet levels are taken from the raw text before utf8 is moved into the tree, because
    // the style sheet rules are read as plain text, not as elements.
    std::set<std::string> bullets = msoBulletLevels(utf8);
    HtmlTree tree;
    if (ReadResult parsed = tree.parse(std::move(utf8)); !parsed)
        return parsed;
    HtmlWalk walk(withPictures, load, std::move(bullets));
    // The walk reads nodes that tree owns, so it must finish before tree is destroyed at the end
    // of this function.
    return walk.run(tree.root());
}

} // namespace servers::word
