/*
 * Reads the main text of a WordprocessingML package, or of a single-file 2003 WordprocessingML
 * document, into a ContentBuilder. readOoxml finds the main part through the root relationships
 * and checks its content type. OoxmlWalk::run then reads that part's relationships and numbering
 * before walking its body, while readWordXml2003 parses the file, gathers its w:binData pictures
 * and walks it. The walk gives each element a Tag from its namespace and local name. enter writes
 * text, characters, breaks, numbering labels and pictures and pushes containers, and leave closes
 * paragraphs, tables, rows and cells. Text between a field's begin and separate marks is left out,
 * and text boxes met inside a paragraph wait until that paragraph ends.
 */
#include "servers/word/ooxml/OoxmlReader.h"

#include "servers/word/content/ContentBuilder.h"
#include "servers/word/content/PictureProbe.h"
#include "servers/word/ooxml/OoxmlNumbering.h"
#include "servers/word/package/PackagePaths.h"
#include "servers/word/package/QualifiedNames.h"
#include "servers/word/package/XmlPart.h"
#include "servers/word/package/XmlWalk.h"

#include <cstdlib>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace servers::word {

namespace {

// Numbers handed to QualifiedNames; several URIs (transitional, strict, 2003) map to one number,
// so every comparison below works on these numbers, not on prefixes.
enum Namespace { kW, kR, kA, kV, kMc, kPackageRels, kAml };

constexpr std::string_view kContentTypesPart = "[Content_Types].xml";
constexpr std::string_view kRootRelsPart = "_rels/.rels";

// What the walk does with an element of the main namespace.
enum class Tag {
    Other, // read through: text may stand inside
    Skip, // never main text: properties, deleted text, field codes, ruby guides
    Paragraph, // w:p
    Text, // w:t
    Tab, // w:tab, w:ptab
    Break, // w:br, w:cr
    Symbol, // w:sym
    NoBreakHyphen,
    FieldChar, // w:fldChar
    Table, // w:tbl
    Row, // w:tr
    Cell, // w:tc
    TextBox, // w:txbxContent
    BinaryData, // w:binData: a picture of a single-file document, found by its name
};

// Built once, on first use. The keys are local names in the main namespace only, and a local name
// missing here classifies as Tag::Other.
const std::unordered_map<std::string_view, Tag> &mainTags()
{
    static const std::unordered_map<std::string_view, Tag> tags {
        { "p", Tag::Paragraph },
        { "t", Tag::Text },
        { "tab", Tag::Tab },
        { "ptab", Tag::Tab },
        { "br", Tag::Break },
        { "cr", Tag::Break },
        { "sym", Tag::Symbol },
        { "noBreakHyphen", Tag::NoBreakHyphen },
        { "fldChar", Tag::FieldChar },
        { "tbl", Tag::Table },
        { "tr", Tag::Row },
        { "tc", Tag::Cell },
        { "txbxContent", Tag::TextBox },
        { "binData", Tag::BinaryData },
        { "del", Tag::Skip },
        { "moveFrom", Tag::Skip },
        { "delText", Tag::Skip },
        { "instrText", Tag::Skip },
        { "delInstrText", Tag::Skip },
        { "tblGrid", Tag::Skip },
        { "rt", Tag::Skip },
        { "softHyphen", Tag::Skip },
        { "footnoteReference", Tag::Skip },
        { "endnoteReference", Tag::Skip },
        { "commentReference", Tag::Skip },
        // A single-file 2003 document keeps its notes inline, where they were referenced.
        { "footnote", Tag::Skip },
        { "endnote", Tag::Skip },
    };
    return tags;
}

// The transitional, strict and 2003 main namespaces all map to kW, so one walk reads all three
// forms.
QualifiedNames documentNames()
{
    return QualifiedNames({
        { "http://schemas.openxmlformats.org/wordprocessingml/2006/main", kW },
        { "http://purl.oclc.org/ooxml/wordprocessingml/main", kW },
        { "http://schemas.microsoft.com/office/word/2003/wordml", kW },
        { "http://schemas.openxmlformats.org/officeDocument/2006/relationships", kR },
        { "http://purl.oclc.org/ooxml/officeDocument/relationships", kR },
        { "http://schemas.openxmlformats.org/drawingml/2006/main", kA },
        { "http://purl.oclc.org/ooxml/drawingml/main", kA },
        { "urn:schemas-microsoft-com:vml", kV },
        { "http://schemas.openxmlformats.org/markup-compatibility/2006", kMc },
        { "http://schemas.openxmlformats.org/package/2006/relationships", kPackageRels },
        { "http://schemas.microsoft.com/aml/2001/core", kAml },
    });
}

// Used to match names whatever their prefix: "w:Relationship" and "Relationship" both end in
// "Relationship".
bool endsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Takes the length explicitly, so the view need not be null-terminated.
QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Relationship id -> zip entry name, for the package's relationships parts.
using Relationships = std::unordered_map<std::string, std::string>;

// byType, when given, gets the first target of each relationship type, by the type's last segment
// ("officeDocument", "numbering", "styles").
ReadResult readRelationships(ZipPackage &package, std::string_view relsPart, std::string_view baseFolder,
    Relationships &out, Relationships *byType = nullptr)
{
    XmlPart xml;
    if (ReadResult read = readXmlPart(package, relsPart, xml); !read)
        return read;
    // Every child element whose name ends in "Relationship" counts; other nodes are passed over.
    for (pugi::xml_node rel = xml.root().first_child(); rel; rel = rel.next_sibling()) {
        if (rel.type() != pugi::node_element || !endsWith(rel.name(), "Relationship"))
            continue;
        // External targets (web addresses and the like) are not zip entries.
        if (std::string_view(rel.attribute("TargetMode").value()) == "External")
            continue;
        std::string target = resolvePartTarget(baseFolder, rel.attribute("Target").value());
        // An empty resolution means the target leaves the package, so the relationship is dropped.
        if (target.empty())
            continue;
        if (byType) {
            const std::string_view type = rel.attribute("Type").value();
            byType->emplace(type.substr(type.rfind('/') + 1), target);
        }
        // As with types, the first of two relationships sharing an Id wins.
        out.emplace(rel.attribute("Id").value(), std::move(target));
    }
    return {};
}

// The content type [Content_Types].xml gives the part, or empty.
std::string contentTypeOf(pugi::xml_node types, std::string_view partName)
{
    // Override part names start at the package root with "/" and are compared without ASCII case,
    // so "word/document.xml" is sought as "/word/document.xml". Default (by-extension) entries are
    // not consulted.
    std::string wanted(1, '/');
    wanted.append(lowerAscii(partName));
    for (pugi::xml_node entry = types.first_child(); entry; entry = entry.next_sibling())
        if (endsWith(entry.name(), "Override") && lowerAscii(entry.attribute("PartName").value()) == wanted)
            return entry.attribute("ContentType").value();
    return {};
}

// XmlWalk reaches the private hooks (classify, enter, again, leave, textSuppressed) through the
// friend declaration below.
class OoxmlWalk final : public XmlWalk<OoxmlWalk, Tag>
{
public:
    // The main part of a package.
    OoxmlWalk(ZipPackage &package, bool withPictures, std::string mainPart)
        : XmlWalk(qs(mainPart))
        , m_package(&package)
        , m_withPictures(withPictures)
        , m_mainPart(std::move(mainPart))
        , m_names(documentNames())
    { }
    // A single-file 2003 document.
    explicit OoxmlWalk(bool withPictures)
        : XmlWalk(QStringLiteral("document"))
        , m_withPictures(withPictures)
        , m_names(documentNames())
    { }

    ReadResult run();
    ReadResult runWordXml2003(QByteArray &file);

private:
    friend XmlWalk;

    Tag classify(pugi::xml_node node, int &ns, std::string_view &local);
    void enter(pugi::xml_node node);
    bool again(Frame &) { return false; }
    void leave(const Frame &frame);
    // True while any tracked field is still in its code part, i.e. before its "separate" mark.
    bool textSuppressed() const { return m_openFieldCodes > 0; }
    void appendText(pugi::xml_node textElement);
    void fieldChar(pugi::xml_node node);
    ReadResult walkDocument(pugi::xml_node root);
    void picture(std::string_view reference);
    bool pictureBytes(std::string_view reference, QByteArray &bytes);
    void collectBinaryData(pugi::xml_node root);

    // Being null selects the single-file paths in pictureBytes, in enter's v:imagedata case and in
    // walkDocument's error message.
    ZipPackage *m_package = nullptr; // none for a single-file document
    // Keys view attribute values of the parsed document, so they stay valid only while that
    // document is alive.
    std::unordered_map<std::string_view, pugi::xml_node> m_binaryData; // its pictures by name
    bool m_withPictures;
    std::string m_mainPart;
    QualifiedNames m_names;
    ContentBuilder m_builder;
    OoxmlNumbering m_numbering;
    pugi::xml_node m_root; // w:document: of its children, only the bodies are read
    std::vector<pugi::xml_node> m_pendingTextBoxes; // read after the paragraph that anchors them
    std::vector<bool> m_fields; // open complex fields: true once past "separate"
    // Always the number of false entries in m_fields.
    int m_openFieldCodes = 0;
    Relationships m_relationships;
    // Counts only pictures whose bytes were found; it is checked against limits::kMaxPictures.
    int m_pictures = 0;
};

// For a non-main namespace it gives Tag::Other and leaves ns and local set, so enter can look at
// them itself.
Tag OoxmlWalk::classify(pugi::xml_node node, int &ns, std::string_view &local)
{
    std::tie(ns, local) = m_names.resolve(node.name(), node);
    if (ns != kW)
        return Tag::Other;
    // Every "...Pr" element holds properties, never text (w:pPr even holds tab stops named w:tab).
    if (endsWith(local, "Pr"))
        return Tag::Skip;
    const auto &tags = mainTags();
    const auto found = tags.find(local);
    return found == tags.end() ? Tag::Other : found->second;
}

void OoxmlWalk::appendText(pugi::xml_node textElement)
{
    if (textSuppressed())
        return;
    // Only direct text and CDATA children are read; child elements of w:t add nothing.
    for (pugi::xml_node child = textElement.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            // A soft hyphen typed into the text (UTF-8 C2 AD) gives nothing, as w:softHyphen does.
            std::string_view text = child.value();
            // Each pass cuts at the first soft hyphen left in the view: "co\xC2\xADop" appends
            // "co", drops the two bytes, then appends "op" after the loop.
            for (size_t at = text.find("\xC2\xAD"); at != std::string_view::npos; at = text.find("\xC2\xAD")) {
                m_builder.appendText(text.substr(0, at));
                text.remove_prefix(at + 2);
            }
            m_builder.appendText(text);
        }
}

// A stack of open complex fields. begin pushes false and raises the count, separate turns the top
// true and lowers it, and end pops, lowering the count if no separate was seen. For a nested
// field, begin, begin gives 2, separate gives 1, the inner end pops true (1), and the outer end
// pops false (0).
void OoxmlWalk::fieldChar(pugi::xml_node node)
{
    const std::string_view type = m_names.attribute(node, kW, "fldCharType");
    if (type == "begin") {
        // Past this depth fields are not tracked: their codes show, which is harmless.
        if (m_fields.size() < static_cast<size_t>(limits::kMaxNesting)) {
            m_fields.push_back(false);
            ++m_openFieldCodes;
        }
    } else if (type == "separate") {
        if (!m_fields.empty() && !m_fields.back()) {
            m_fields.back() = true;
            --m_openFieldCodes;
        }
    } else if (type == "end") {
        if (!m_fields.empty()) {
            if (!m_fields.back())
                --m_openFieldCodes;
            m_fields.pop_back();
        }
    }
}

// The bytes of the picture a relationship id (package) or binData name (single file) refers to.
// False when there are none: a picture whose part is missing shows as nothing; the text is still
// worth having.
bool OoxmlWalk::pictureBytes(std::string_view reference, QByteArray &bytes)
{
    // A single file has no relationships; the reference is a w:binData name gathered by
    // collectBinaryData.
    if (!m_package) {
        const auto found = m_binaryData.find(reference);
        if (found == m_binaryData.end())
            return false;
        const std::string_view text = found->second.child_value();
        // A decoding failure fails the whole read, not just this picture.
        if (ReadResult decoded = decodeInlinePicture(text, bytes); !decoded) {
            fail(std::move(decoded));
            return false;
        }
        // Decoding to no bytes counts as no picture.
        return !bytes.isEmpty();
    }
    const auto found = m_relationships.find(std::string(reference));
    // An unknown id or a missing zip entry gives no picture and no failure.
    if (found == m_relationships.end() || !m_package->contains(found->second))
        return false;
    // The read is capped at limits::kMaxPictureBytes; a failure here fails the whole read.
    if (ReadResult read = m_package->read(found->second, bytes, limits::kMaxPictureBytes); !read) {
        fail(std::move(read));
        return false;
    }
    return true;
}

void OoxmlWalk::picture(std::string_view reference)
{
    // Pictures inside field codes are left out, as their text is.
    if (!m_withPictures || failed() || textSuppressed())
        return;
    QByteArray bytes;
    if (!pictureBytes(reference, bytes))
        return;
    // Counted only after the bytes are found, so missing pictures never count; one past the limit
    // fails the read.
    if (++m_pictures > limits::kMaxPictures) {
        fail(ReadResult::failure(ReadStatus::LimitExceeded,
            QStringLiteral("the document has more than %1 pictures").arg(limits::kMaxPictures)));
        return;
    }
    // Bytes that probePicture does not accept add nothing, though they were counted.
    if (std::optional<platform::Picture> probed = probePicture(std::move(bytes)))
        m_builder.addPicture(std::move(*probed));
}

void OoxmlWalk::enter(pugi::xml_node node)
{
    // Text nodes are not handled here; their text is read by appendText from their w:t parent.
    if (node.type() != pugi::node_element)
        return;
    int ns = QualifiedNames::kUnknown;
    std::string_view local;
    const Tag tag = classify(node, ns, local);
    // Cases that return before push leave the element's content unread; those that break fall
    // through to push.
    switch (tag) {
    case Tag::Skip: return;
    case Tag::Paragraph: {
        m_builder.beginParagraph();
        pugi::xml_node properties;
        // Takes the first direct w:pPr child; with none, label gets a null node.
        for (pugi::xml_node child = node.first_child(); child && !properties; child = child.next_sibling())
            if (child.type() == pugi::node_element
                && m_names.resolve(child.name(), child) == std::pair(int(kW), std::string_view("pPr")))
                properties = child;
        // The label comes before the paragraph's text and is followed by a space, e.g. "1." then "
        // ".
        if (const QString label = m_numbering.label(properties, m_names); !label.isEmpty() && !textSuppressed()) {
            m_builder.appendText(label.toUtf8().toStdString());
            m_builder.appendCharacter(U' ');
        }
        break;
    }
    case Tag::Text: appendText(node); return;
    case Tag::Tab:
        if (!textSuppressed())
            m_builder.appendCharacter(U'\t');
        return;
    case Tag::Break: {
        const std::string_view type = m_names.attribute(node, kW, "type");
        // Page and column breaks only move text; a plain (text-wrapping) break ends the line.
        if (!textSuppressed() && type != "page" && type != "column")
            m_builder.lineBreak();
        return;
    }
    case Tag::Symbol:
        if (!textSuppressed()) {
            // char is hexadecimal, so "F0B7" gives U+F0B7; text strtoul cannot parse gives 0, and
            // nothing is added.
            const char32_t code = static_cast<char32_t>(std::strtoul(m_names.attribute(node, kW, "char"), nullptr, 16));
            if (code != 0)
                m_builder.appendCharacter(code);
        }
        return;
    case Tag::NoBreakHyphen:
        if (!textSuppressed())
            m_builder.appendCharacter(U'\u2011');
        return;
    case Tag::FieldChar: fieldChar(node); return;
    // Its content is base64 picture data, read only through pictureBytes.
    case Tag::BinaryData: return;
    case Tag::Table: m_builder.beginTable(); break;
    case Tag::Row: m_builder.beginRow(); break;
    case Tag::Cell: m_builder.beginCell(); break;
    // Inside an open paragraph the box waits for leave, so its paragraphs do not split the
    // anchoring one; otherwise it is read in place.
    case Tag::TextBox:
        if (m_builder.inParagraph()) {
            m_pendingTextBoxes.push_back(node);
            return;
        }
        break;
    case Tag::Other:
        // Backgrounds hold no text; a document may have several bodies, read in order.
        if (node.parent() == m_root && !(ns == kW && local == "body"))
            return;
        if (ns == kMc) {
            // Producers write the same drawing twice: the modern form and a fallback. Read the first
            // choice only, so text boxes and pictures are not doubled.
            if (local == "Fallback")
                return;
            if (local == "Choice") {
                // Any earlier sibling Choice means this one is not the first, so only the first
                // Choice is read.
                for (pugi::xml_node before = node.previous_sibling(); before; before = before.previous_sibling())
                    if (before.type() == pugi::node_element && endsWith(before.name(), "Choice"))
                        return;
            }
        } else if (ns == kAml && local == "annotation") {
            // 2003 documents keep comments inline too; insertions and deletions are annotations
            // as well, and their text is read (deleted text stands in w:delText, left out).
            if (std::string_view(m_names.attribute(node, kW, "type")) == "Word.Comment")
                return;
        } else if (ns == kA && local == "blip") {
            // r:embed holds the relationship id of the picture part.
            picture(m_names.attribute(node, kR, "embed"));
            return;
        } else if (ns == kV && local == "imagedata") {
            // A package names the picture's part by relationship; a single file by its binData name.
            picture(m_package ? m_names.attribute(node, kR, "id") : node.attribute("src").value());
            return;
        }
        break;
    }
    // Containers and read-through elements are pushed so their content is walked and leave is
    // called for them.
    push(node, tag);
}

void OoxmlWalk::leave(const Frame &frame)
{
    switch (frame.tag) {
    case Tag::Paragraph:
        // The pending boxes are read only once the builder is outside every paragraph.
        m_builder.endParagraph();
        if (!m_builder.inParagraph() && !m_pendingTextBoxes.empty()) {
            std::vector<pugi::xml_node> boxes;
            // Swapping first empties the pending list, so boxes deferred inside these boxes
            // collect afresh.
            boxes.swap(m_pendingTextBoxes);
            // The stack is last-in first-out: push in reverse to read the boxes in document order.
            for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
                if (!push(*it, Tag::TextBox))
                    return;
        }
        break;
    case Tag::Table: m_builder.endTable(); break;
    case Tag::Row: m_builder.endRow(); break;
    case Tag::Cell: m_builder.endCell(); break;
    default: break;
    }
}

ReadResult OoxmlWalk::run()
{
    XmlPart xml;
    // parse_ws_pcdata_single keeps a whitespace-only text node when it is its parent's only child,
    // so a w:t holding only a space keeps it.
    if (ReadResult read = readXmlPart(*m_package, m_mainPart, xml, kXmlParseOptions | pugi::parse_ws_pcdata_single);
        !read)
        return read;
    const pugi::xml_node root = xml.root();
    // The root's prefixes must be declared before any name is resolved.
    m_names.declare(root);

    const std::string_view folder = partFolder(m_mainPart);
    const std::string_view file = std::string_view(m_mainPart).substr(folder.size());
    // For "word/document.xml": folder "word/", file "document.xml", relationships part
    // "word/_rels/document.xml.rels".
    const std::string relsPart = std::string(folder) + "_rels/" + std::string(file) + ".rels";
    Relationships byType;
    // A main part without relationships is still read, with no pictures or numbering to resolve.
    if (m_package->contains(relsPart))
        if (ReadResult rels = readRelationships(*m_package, relsPart, folder, m_relationships, &byType); !rels)
            return rels;
    // operator[] yields an empty name when the package names no numbering or styles part.
    if (ReadResult lists = m_numbering.load(*m_package, byType["numbering"], byType["styles"]); !lists)
        return lists;
    return walkDocument(root);
}

// Keeps the first w:binData of each name and does not look inside w:binData elements.
void OoxmlWalk::collectBinaryData(pugi::xml_node root)
{
    // In document order without recursion: a picture may stand anywhere, before or after its use.
    pugi::xml_node node = root.first_child();
    while (node) {
        bool descend = node.type() == pugi::node_element;
        if (descend) {
            const auto [ns, local] = m_names.resolve(node.name(), node);
            if (ns == kW && local == "binData") {
                m_binaryData.emplace(m_names.attribute(node, kW, "name"), node);
                descend = false;
            }
        }
        if (descend && node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs until an ancestor has a next sibling; reaching root ends the walk.
        while (node != root && !node.next_sibling())
            node = node.parent();
        if (node == root)
            break;
        node = node.next_sibling();
    }
}

// Parses the caller's buffer in place, as the header notes.
ReadResult OoxmlWalk::runWordXml2003(QByteArray &file)
{
    pugi::xml_document document;
    if (ReadResult parsed = parseXmlPart(file, document, "document", kXmlParseOptions | pugi::parse_ws_pcdata_single);
        !parsed)
        return parsed;
    const pugi::xml_node root = document.document_element();
    m_names.declare(root);
    const auto [ns, local] = m_names.resolve(root.name(), root);
    // Any XML whose root is not w:wordDocument in a main namespace is refused.
    if (ns != kW || local != "wordDocument")
        return ReadResult::failure(ReadStatus::Unsupported, QStringLiteral("it is an XML file, but not a document"));
    m_numbering.loadWordXml2003(root);
    // Gathered before the walk, since a w:binData may stand after the element that uses it.
    if (m_withPictures)
        collectBinaryData(root);
    return walkDocument(root);
}

// At least one direct w:body child is required; classify is used here only for ns and local.
ReadResult OoxmlWalk::walkDocument(pugi::xml_node root)
{
    bool hasBody = false;
    for (pugi::xml_node child = root.first_child(); child && !hasBody; child = child.next_sibling()) {
        int ns = QualifiedNames::kUnknown;
        std::string_view local;
        classify(child, ns, local);
        hasBody = ns == kW && local == "body";
    }
    if (!hasBody)
        return ReadResult::failure(ReadStatus::Damaged,
            QStringLiteral("the part \"%1\" has no document body")
                .arg(m_package ? qs(m_mainPart) : QStringLiteral("document")));

    // Set before walking so enter can recognise the root's direct children.
    m_root = root;
    return walk(root, Tag::Other, m_builder);
}

} // namespace

// Only checks for the content types part; workbooks and presentations pass here and are refused by
// readOldxml's type checks in readOoxml.
bool looksLikeOoxml(const ZipPackage &package)
{
    return package.contains(kContentTypesPart);
}

ReadResult readOoxml(ZipPackage &package, bool withPictures)
{
    // The root relationships are the only way to find the main part.
    if (!package.contains(kRootRelsPart))
        return ReadResult::failure(ReadStatus::Damaged, QStringLiteral("the package has no \"_rels/.rels\" part"));
    Relationships rootRelationships;
    Relationships byType;
    // The root relationships resolve against the package root, so "word/document.xml" stays as
    // written.
    if (ReadResult rels = readRelationships(package, kRootRelsPart, {}, rootRelationships, &byType); !rels)
        return rels;
    std::string mainPart = byType["officeDocument"];
    if (mainPart.empty())
        return ReadResult::failure(ReadStatus::Damaged, QStringLiteral("the package names no main document part"));
    if (!package.contains(mainPart))
        return ReadResult::failure(
            ReadStatus::Damaged, QStringLiteral("the main document part \"%1\" is missing").arg(qs(mainPart)));

    XmlPart types;
    if (ReadResult read = readXmlPart(package, kContentTypesPart, types); !read)
        return read;
    // Empty when no Override names the main part; such a part is still read as a document.
    const std::string type = contentTypeOf(types.root(), mainPart);
    if (type.find("spreadsheetml") != std::string::npos)
        return ReadResult::failure(ReadStatus::Unsupported, QStringLiteral("it is a spreadsheet workbook"));
    if (type.find("presentationml") != std::string::npos)
        return ReadResult::failure(ReadStatus::Unsupported, QStringLiteral("it is a presentation"));
    // Documents and templates with macros have types of their own; the macros are never run.
    const bool macroEnabled = type == "application/vnd.ms-word.document.macroEnabled.main+xml"
        || type == "application/vnd.ms-word.template.macroEnabledTemplate.main+xml";
    if (!type.empty() && !macroEnabled && type.find("wordprocessingml") == std::string::npos)
        return ReadResult::failure(
            ReadStatus::Unsupported, QStringLiteral("its main part is of the type \"%1\"").arg(qs(type)));

    OoxmlWalk walk(package, withPictures, std::move(mainPart));
    return walk.run();
}

ReadResult readWordXml2003(QByteArray &file, bool withPictures)
{
    OoxmlWalk walk(withPictures);
    return walk.runWordXml2003(file);
}

} // namespace servers::word
