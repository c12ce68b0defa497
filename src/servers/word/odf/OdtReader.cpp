#include "servers/word/odf/OdtReader.h"

#include "servers/word/content/ContentBuilder.h"
#include "servers/word/content/PictureProbe.h"
#include "servers/word/odf/OdtLists.h"
#include "servers/word/package/PackagePaths.h"
#include "servers/word/package/QualifiedNames.h"
#include "servers/word/package/XmlPart.h"
#include "servers/word/package/XmlWalk.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace servers::word {

namespace {

enum Namespace { kOffice, kText, kTable, kDraw, kXlink };

constexpr std::string_view kMimetypePart = "mimetype";
constexpr std::string_view kContentPart = "content.xml";
constexpr std::string_view kStylesPart = "styles.xml";
constexpr std::string_view kManifestPart = "META-INF/manifest.xml";
constexpr std::string_view kTextMimePrefix = "application/vnd.oasis.opendocument.text";

// Spaces (text:s) and repeated table cells or rows are counts from the file: clamp them.
constexpr int kMaxRepeat = 256;

enum class Tag {
    Other, // read through
    Skip, // not main text
    Paragraph, // text:p, text:h
    List, // text:list
    ListItem, // text:list-item
    ListHeader, // text:list-header
    Space, // text:s
    Tab, // text:tab
    LineBreak, // text:line-break
    Table, // table:table
    Row, // table:table-row
    Cell, // table:table-cell
    CoveredCell, // table:covered-table-cell
    Frame, // draw:frame
    Image, // draw:image
    Shape, // other drawing objects that can hold paragraphs
    ChangeStart, // text:change-start
    ChangeEnd, // text:change-end
};

Tag tagOf(int ns, std::string_view local)
{
    static const std::unordered_map<std::string_view, Tag> text {
        { "p", Tag::Paragraph },
        { "h", Tag::Paragraph },
        { "list", Tag::List },
        { "list-item", Tag::ListItem },
        { "list-header", Tag::ListHeader },
        { "s", Tag::Space },
        { "tab", Tag::Tab },
        { "line-break", Tag::LineBreak },
        { "change-start", Tag::ChangeStart },
        { "change-end", Tag::ChangeEnd },
        { "note", Tag::Skip },
        { "number", Tag::Skip },
        { "tracked-changes", Tag::Skip },
        { "sequence-decls", Tag::Skip },
        { "variable-decls", Tag::Skip },
        { "user-field-decls", Tag::Skip },
        { "dde-connection-decls", Tag::Skip },
        { "ruby-text", Tag::Skip },
    };
    static const std::unordered_map<std::string_view, Tag> table {
        { "table", Tag::Table },
        { "table-row", Tag::Row },
        { "table-cell", Tag::Cell },
        { "covered-table-cell", Tag::CoveredCell },
        { "table-columns", Tag::Skip },
        { "table-column", Tag::Skip },
        { "table-header-columns", Tag::Skip },
    };
    switch (ns) {
    case kText: {
        // Index bodies hold the generated entries; their "-source" siblings only describe them.
        if (local.size() > 7 && local.substr(local.size() - 7) == "-source")
            return Tag::Skip;
        const auto found = text.find(local);
        return found == text.end() ? Tag::Other : found->second;
    }
    case kTable: {
        const auto found = table.find(local);
        return found == table.end() ? Tag::Other : found->second;
    }
    case kOffice:
        return local == "annotation" || local == "annotation-end" || local == "forms" ? Tag::Skip : Tag::Other;
    case kDraw:
        if (local == "frame")
            return Tag::Frame;
        if (local == "image")
            return Tag::Image;
        if (local == "object" || local == "object-ole" || local == "plugin" || local == "applet")
            return Tag::Skip;
        return local == "a" ? Tag::Other : Tag::Shape;
    default:
        // Titles, descriptions and anything of a namespace not read here.
        return Tag::Skip;
    }
}

int clampedCount(const char *value)
{
    const long count = std::strtol(value, nullptr, 10);
    return static_cast<int>(std::clamp<long>(count, 1, kMaxRepeat));
}

class OdtWalk final : public XmlWalk<OdtWalk, Tag>
{
public:
    // The content of a package, or (without one) of a single flat file.
    OdtWalk(ZipPackage *package, bool withPictures)
        : XmlWalk(package ? QString::fromUtf8(kContentPart.data(), static_cast<qsizetype>(kContentPart.size()))
                          : QStringLiteral("document"))
        , m_package(package)
        , m_withPictures(withPictures)
        , m_names({
              { "urn:oasis:names:tc:opendocument:xmlns:office:1.0", kOffice },
              { "urn:oasis:names:tc:opendocument:xmlns:text:1.0", kText },
              { "urn:oasis:names:tc:opendocument:xmlns:table:1.0", kTable },
              { "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0", kDraw },
              { "http://www.w3.org/1999/xlink", kXlink },
          })
    { }

    ReadResult run();
    ReadResult runFlat(QByteArray &file);

private:
    friend XmlWalk;

    void enter(pugi::xml_node node);
    bool again(Frame &frame);
    void leave(const Frame &frame);
    void characters(std::string_view text);
    void frame(pugi::xml_node node);
    bool picture(pugi::xml_node image);
    bool pictureBytes(pugi::xml_node image, QByteArray &bytes);
    ReadResult walkContent(pugi::xml_node root);
    void collectDeletions(pugi::xml_node text);
    void changeStart(pugi::xml_node node);
    bool deleting() const { return !m_openDeletions.empty(); }
    bool joinsNextParagraph(pugi::xml_node paragraph);

    ZipPackage *m_package; // none for a flat file
    bool m_withPictures;
    QualifiedNames m_names;
    ContentBuilder m_builder;
    OdtLists m_lists;
    std::vector<pugi::xml_node> m_pending; // frames' text read after the anchoring paragraph
    std::vector<int> m_coveredLeft; // per open table: covered cells that are a span's rest
    bool m_afterSpace = true; // white space collapses; none at a paragraph's start
    // Tracked deletions marked as a range in the body: the ids of deletions whose start is followed
    // by an end, of those that are not, and the ranges open at this point of the walk.
    std::unordered_set<std::string> m_closedDeletions;
    std::unordered_set<std::string> m_unclosedDeletions;
    std::vector<std::string> m_openDeletions;
    bool m_joinNext = false; // a deleted paragraph end: the next paragraph continues this one
    int m_pictures = 0;
};

void OdtWalk::characters(std::string_view text)
{
    // Runs of white space in a paragraph stand for one space; text:s and text:tab give real ones.
    // A soft hyphen (UTF-8 C2 AD) only marks where a word may be hyphenated: it gives nothing.
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xAD') {
            if (i > start) {
                m_builder.appendText(text.substr(start, i - start));
                m_afterSpace = false;
            }
            start = ++i + 1;
            continue;
        }
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            continue;
        if (i > start) {
            m_builder.appendText(text.substr(start, i - start));
            m_afterSpace = false;
        }
        if (!m_afterSpace) {
            m_builder.appendCharacter(U' ');
            m_afterSpace = true;
        }
        start = i + 1;
    }
    if (start < text.size()) {
        m_builder.appendText(text.substr(start));
        m_afterSpace = false;
    }
}

// The bytes of an image: its part in a package, its office:binary-data in a flat file. False when
// there are none, or on a failure (then failed()).
bool OdtWalk::pictureBytes(pugi::xml_node image, QByteArray &bytes)
{
    if (!m_package) {
        for (pugi::xml_node child = image.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element
                || m_names.resolve(child.name(), child) != std::pair<int, std::string_view>(kOffice, "binary-data"))
                continue;
            const std::string_view text = child.child_value();
            if (ReadResult decoded = decodeInlinePicture(text, bytes); !decoded) {
                fail(std::move(decoded));
                return false;
            }
            return !bytes.isEmpty();
        }
        return false;
    }
    const std::string target = resolvePartTarget({}, m_names.attribute(image, kXlink, "href"));
    if (target.empty() || !m_package->contains(target))
        return false;
    if (ReadResult read = m_package->read(target, bytes, limits::kMaxPictureBytes); !read) {
        fail(std::move(read));
        return false;
    }
    return true;
}

bool OdtWalk::picture(pugi::xml_node image)
{
    if (failed())
        return true;
    QByteArray bytes;
    if (!pictureBytes(image, bytes))
        return failed();
    if (++m_pictures > limits::kMaxPictures) {
        fail(ReadResult::failure(ReadStatus::LimitExceeded,
            QStringLiteral("the document has more than %1 pictures").arg(limits::kMaxPictures)));
        return true;
    }
    std::optional<platform::Picture> probed = probePicture(std::move(bytes));
    if (!probed)
        return false;
    m_builder.addPicture(std::move(*probed));
    return true;
}

void OdtWalk::frame(pugi::xml_node node)
{
    // A frame may offer one picture in several forms (vector first, bitmap after): take the first
    // this program can show. Its text box is read after the paragraph, like other floating text.
    bool pictureTaken = !m_withPictures;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const auto [ns, local] = m_names.resolve(child.name(), child);
        if (ns != kDraw)
            continue;
        if (local == "image") {
            if (!pictureTaken)
                pictureTaken = picture(child);
        } else if (local == "text-box") {
            if (m_builder.inParagraph())
                m_pending.push_back(child);
            else if (!push(child, Tag::Other))
                return;
        }
    }
}

void OdtWalk::enter(pugi::xml_node node)
{
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
        // Between two joined paragraphs, white space only lays out the file.
        if (m_builder.inParagraph() && !deleting() && !m_joinNext)
            characters(node.value());
        return;
    }
    if (node.type() != pugi::node_element)
        return;
    const auto [ns, local] = m_names.resolve(node.name(), node);
    const Tag tag = tagOf(ns, local);
    if (deleting()
        && (tag == Tag::Space || tag == Tag::Tab || tag == Tag::LineBreak || tag == Tag::Frame || tag == Tag::Image
            || tag == Tag::Shape))
        return;
    switch (tag) {
    case Tag::Skip: return;
    case Tag::ChangeStart: changeStart(node); return;
    case Tag::ChangeEnd: {
        const std::string_view id = m_names.attribute(node, kText, "change-id");
        m_openDeletions.erase(std::remove(m_openDeletions.begin(), m_openDeletions.end(), id), m_openDeletions.end());
        return;
    }
    case Tag::Paragraph:
        if (m_joinNext) {
            // The paragraph before lost its end: its text runs on here, without a label of this one.
            m_joinNext = false;
            break;
        }
        if (!m_builder.inParagraph())
            m_afterSpace = true;
        m_builder.beginParagraph();
        if (const QString label = m_lists.paragraphLabel(node, local == "h"); !label.isEmpty()) {
            m_builder.appendText(label.toStdString());
            m_builder.appendCharacter(U' ');
            m_afterSpace = true;
        }
        break;
    case Tag::List: m_lists.beginList(node); break;
    case Tag::ListItem:
    case Tag::ListHeader: m_lists.beginItem(node, tag == Tag::ListHeader); break;
    case Tag::Space: {
        const int count = clampedCount(m_names.attribute(node, kText, "c"));
        for (int i = 0; i < count; ++i)
            m_builder.appendCharacter(U' ');
        m_afterSpace = false;
        return;
    }
    case Tag::Tab:
        m_builder.appendCharacter(U'\t');
        m_afterSpace = false;
        return;
    case Tag::LineBreak:
        m_builder.lineBreak();
        m_afterSpace = true;
        return;
    case Tag::Table:
        m_builder.beginTable();
        m_coveredLeft.push_back(0);
        break;
    case Tag::Row:
        if (!m_coveredLeft.empty())
            m_coveredLeft.back() = 0;
        m_builder.beginRow();
        push(node, tag, clampedCount(m_names.attribute(node, kTable, "number-rows-repeated")));
        return;
    case Tag::CoveredCell: {
        // A covered cell that is the rest of a cell spanning columns is part of that cell (one
        // merged cell, as other formats have it); one covered by a span from the row above is empty.
        int repeat = clampedCount(m_names.attribute(node, kTable, "number-columns-repeated"));
        if (!m_coveredLeft.empty()) {
            const int absorbed = std::min(repeat, m_coveredLeft.back());
            m_coveredLeft.back() -= absorbed;
            repeat -= absorbed;
        }
        for (int i = 0; i < repeat; ++i) {
            m_builder.beginCell();
            m_builder.endCell();
        }
        return;
    }
    case Tag::Cell:
        if (!m_coveredLeft.empty())
            m_coveredLeft.back() = clampedCount(m_names.attribute(node, kTable, "number-columns-spanned")) - 1;
        m_builder.beginCell();
        push(node, tag, clampedCount(m_names.attribute(node, kTable, "number-columns-repeated")));
        return;
    case Tag::Frame: frame(node); return;
    case Tag::Image:
        if (m_withPictures)
            picture(node);
        return;
    case Tag::Shape:
        // Shapes with text inside a paragraph: the text follows the paragraph.
        if (m_builder.inParagraph()) {
            m_pending.push_back(node);
            return;
        }
        break;
    case Tag::Other: break;
    }
    push(node, tag);
}

bool OdtWalk::again(Frame &frame)
{
    if (frame.tag != Tag::Row || frame.repeat <= 1)
        return false;
    // Read the repeated row again from its first cell.
    m_builder.endRow();
    --frame.repeat;
    frame.next = frame.node.first_child();
    if (!m_coveredLeft.empty())
        m_coveredLeft.back() = 0;
    m_builder.beginRow();
    return true;
}

void OdtWalk::leave(const Frame &frame)
{
    switch (frame.tag) {
    case Tag::Paragraph:
        // A deletion that was never closed ends with its paragraph.
        m_openDeletions.erase(std::remove_if(m_openDeletions.begin(), m_openDeletions.end(),
                                  [this](const std::string &id) { return m_unclosedDeletions.count(id) > 0; }),
            m_openDeletions.end());
        if (joinsNextParagraph(frame.node)) {
            m_joinNext = true;
            break;
        }
        m_builder.endParagraph();
        if (!m_builder.inParagraph() && !m_pending.empty()) {
            std::vector<pugi::xml_node> boxes;
            boxes.swap(m_pending);
            for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
                if (!push(*it, Tag::Other))
                    return;
        }
        break;
    case Tag::Table:
        m_builder.endTable();
        if (!m_coveredLeft.empty())
            m_coveredLeft.pop_back();
        break;
    case Tag::List: m_lists.endList(); break;
    case Tag::Row: m_builder.endRow(); break;
    case Tag::Cell:
        m_builder.endCell();
        // Repeated cells are copies; the copies of a cell with text are left empty.
        for (int i = 1; i < frame.repeat; ++i) {
            m_builder.beginCell();
            m_builder.endCell();
        }
        break;
    default: break;
    }
}

ReadResult OdtWalk::run()
{
    if (m_package->contains(kStylesPart)) {
        XmlPart styles;
        if (ReadResult read = readXmlPart(*m_package, kStylesPart, styles); !read)
            return read;
        m_lists.loadStyles(styles.root());
    }
    XmlPart xml;
    if (ReadResult read = readXmlPart(*m_package, kContentPart, xml, kXmlParseOptions | pugi::parse_ws_pcdata); !read)
        return read;
    return walkContent(xml.root());
}

ReadResult OdtWalk::runFlat(QByteArray &file)
{
    // One file holds what a package spreads over styles.xml and content.xml.
    pugi::xml_document document;
    if (ReadResult parsed = parseXmlPart(file, document, "document", kXmlParseOptions | pugi::parse_ws_pcdata); !parsed)
        return parsed;
    const pugi::xml_node root = document.document_element();
    m_names.declare(root);
    const auto [ns, local] = m_names.resolve(root.name(), root);
    if (ns != kOffice || local != "document")
        return ReadResult::failure(ReadStatus::Unsupported, QStringLiteral("it is an XML file, but not a document"));
    return walkContent(root);
}

ReadResult OdtWalk::walkContent(pugi::xml_node root)
{
    m_names.declare(root);
    m_lists.declareContent(root);
    m_lists.loadStyles(root);

    pugi::xml_node body;
    for (pugi::xml_node child = root.first_child(); child && !body; child = child.next_sibling()) {
        const auto [ns, local] = m_names.resolve(child.name(), child);
        if (ns == kOffice && local == "body")
            body = child;
    }
    pugi::xml_node text;
    for (pugi::xml_node child = body.first_child(); child && !text; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const auto [ns, local] = m_names.resolve(child.name(), child);
        if (ns != kOffice)
            continue;
        if (local == "text")
            text = child;
        else if (local == "spreadsheet")
            return ReadResult::failure(ReadStatus::Unsupported, QStringLiteral("it is a spreadsheet"));
        else if (local == "presentation" || local == "drawing")
            return ReadResult::failure(ReadStatus::Unsupported, QStringLiteral("it is a presentation or drawing"));
    }
    if (!text)
        return ReadResult::failure(ReadStatus::Damaged,
            QStringLiteral("the part \"%1\" has no document text")
                .arg(m_package ? QStringLiteral("content.xml") : QStringLiteral("document")));

    collectDeletions(text);
    return walk(text, Tag::Other, m_builder);
}

// Deleted text either stands in its changed region (the body holds a text:change point) or is
// marked in the body from a text:change-start to the text:change-end of a deletion's region. A
// start without a later end is taken to end with its paragraph, so that a damaged or cut file
// loses no more than that paragraph rather than the rest of the document.
void OdtWalk::collectDeletions(pugi::xml_node text)
{
    std::unordered_set<std::string> deletions;
    for (pugi::xml_node changes = text.first_child(); changes; changes = changes.next_sibling()) {
        if (changes.type() != pugi::node_element
            || m_names.resolve(changes.name(), changes) != std::pair<int, std::string_view>(kText, "tracked-changes"))
            continue;
        for (pugi::xml_node region = changes.first_child(); region; region = region.next_sibling()) {
            if (region.type() != pugi::node_element)
                continue;
            bool deletion = false;
            for (pugi::xml_node kind = region.first_child(); kind && !deletion; kind = kind.next_sibling())
                deletion = kind.type() == pugi::node_element
                    && m_names.resolve(kind.name(), kind) == std::pair<int, std::string_view>(kText, "deletion");
            if (!deletion)
                continue;
            const std::string id = m_names.attribute(region, kText, "id");
            deletions.insert(id.empty() ? std::string(region.attribute("xml:id").value()) : id);
        }
    }
    deletions.erase(std::string());
    if (deletions.empty())
        return;
    // In document order, without recursion: which starts are followed by their end.
    pugi::xml_node node = text.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            const auto [ns, local] = m_names.resolve(node.name(), node);
            if (ns == kText && (local == "change-start" || local == "change-end")) {
                const std::string id = m_names.attribute(node, kText, "change-id");
                if (local == "change-end" && m_unclosedDeletions.erase(id) > 0)
                    m_closedDeletions.insert(id);
                else if (local == "change-start" && deletions.count(id) > 0)
                    m_unclosedDeletions.insert(id);
            }
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != text && !node.next_sibling())
            node = node.parent();
        if (!node || node == text)
            break;
        node = node.next_sibling();
    }
}

void OdtWalk::changeStart(pugi::xml_node node)
{
    const std::string id = m_names.attribute(node, kText, "change-id");
    if ((m_closedDeletions.count(id) > 0 || m_unclosedDeletions.count(id) > 0)
        && std::find(m_openDeletions.begin(), m_openDeletions.end(), id) == m_openDeletions.end())
        m_openDeletions.push_back(id);
}

// A deletion open at a paragraph's end takes its end away; the paragraph then runs on into the
// next one, as where a deleted paragraph mark joins two paragraphs. Only a paragraph that follows
// in the same container is joined: cells, list items and frames keep their own.
bool OdtWalk::joinsNextParagraph(pugi::xml_node paragraph)
{
    if (!deleting())
        return false;
    for (pugi::xml_node next = paragraph.next_sibling(); next; next = next.next_sibling()) {
        if (next.type() == pugi::node_pcdata)
            continue;
        if (next.type() != pugi::node_element)
            return false;
        const auto [ns, local] = m_names.resolve(next.name(), next);
        const Tag tag = tagOf(ns, local);
        // A range may start or end between paragraphs: a paragraph wholly inside it goes, end and all.
        if (tag != Tag::ChangeStart && tag != Tag::ChangeEnd)
            return tag == Tag::Paragraph;
    }
    return false;
}

} // namespace

bool looksLikeOdf(const ZipPackage &package)
{
    return package.contains(kMimetypePart) || package.contains(kContentPart);
}

ReadResult readOdt(ZipPackage &package, bool withPictures)
{
    if (package.contains(kMimetypePart)) {
        QByteArray mimetype;
        if (ReadResult read = package.read(kMimetypePart, mimetype, 256); !read)
            return read;
        const QByteArray type = mimetype.trimmed();
        if (!type.startsWith(kTextMimePrefix.data()))
            return ReadResult::failure(ReadStatus::Unsupported,
                QStringLiteral("it is an OpenDocument file of the type \"%1\", not a text document")
                    .arg(QString::fromUtf8(type)));
    }
    if (package.contains(kManifestPart)) {
        QByteArray manifest;
        if (ReadResult read = package.read(kManifestPart, manifest, limits::kMaxPartBytes); !read)
            return read;
        // Encrypted parts are listed with their key data in the manifest.
        if (manifest.contains("encryption-data"))
            return ReadResult::failure(ReadStatus::Encrypted, QStringLiteral("its content is encrypted"));
    }
    if (!package.contains(kContentPart))
        return ReadResult::failure(ReadStatus::Damaged, QStringLiteral("the part \"content.xml\" is missing"));
    OdtWalk walk(&package, withPictures);
    return walk.run();
}

ReadResult readFlatOdt(QByteArray &file, bool withPictures)
{
    OdtWalk walk(nullptr, withPictures);
    return walk.runFlat(file);
}

} // namespace servers::word
