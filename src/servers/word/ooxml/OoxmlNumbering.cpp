/*
 * Reads the list definitions of a word-processing document and numbers its paragraphs with them.
 * load() or loadWordXml2003() fills three tables: abstract lists with their levels, list instances
 * pointing at an abstract list, and the numbering that paragraph styles pass on. label() is then
 * called once per paragraph, in document order, because each call advances shared counters. For
 * each paragraph it finds the instance and level, from the paragraph itself or its style chain,
 * picks the abstract list, applies the instance's overrides and counts. m_vocabulary swaps the
 * element names between the package format and the 2003 single-file format.
 */
#include "servers/word/ooxml/OoxmlNumbering.h"

#include "servers/word/package/XmlPart.h"

#include <algorithm>
#include <cstdlib>

namespace servers::word {

namespace {

// The single namespace index: all three URIs below resolve to it, so names compare equal whichever
// one a file uses.
enum Namespace { kW };

// Styles based on styles: a chain longer than this is a loop or a hostile file.
constexpr int kMaxStyleChain = 64;

QualifiedNames mainNames()
{
    return QualifiedNames({
        { "http://schemas.openxmlformats.org/wordprocessingml/2006/main", kW },
        { "http://purl.oclc.org/ooxml/wordprocessingml/main", kW },
        { "http://schemas.microsoft.com/office/word/2003/wordml", kW },
    });
}

// Gives the first element child whose resolved name is kW:local, or a null node. A null parent has
// no children, so a null parent gives a null result.
pugi::xml_node child(pugi::xml_node parent, QualifiedNames &names, std::string_view local)
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element
            && names.resolve(node.name(), node) == std::pair<int, std::string_view>(kW, local))
            return node;
    return {};
}

// The w:val of the child element local, if that child is there.
std::optional<std::string> childValue(pugi::xml_node parent, QualifiedNames &names, std::string_view local)
{
    const pugi::xml_node node = child(parent, names, local);
    if (!node)
        return std::nullopt;
    return std::string(names.attribute(node, kW, "val"));
}

std::optional<int> childNumber(pugi::xml_node parent, QualifiedNames &names, std::string_view local)
{
    const std::optional<std::string> value = childValue(parent, names, local);
    if (!value)
        return std::nullopt;
    // strtol reads leading digits and gives 0 for text that is not a number. The clamp keeps the
    // long-to-int cast in range, so "99999999999" becomes 1000000.
    return static_cast<int>(std::clamp(std::strtol(value->c_str(), nullptr, 10), -1000000L, 1000000L));
}

NumberFormat formatOf(std::string_view name)
{
    static const std::unordered_map<std::string_view, NumberFormat> formats {
        { "decimal", NumberFormat::Decimal },
        { "decimalZero", NumberFormat::DecimalZero },
        { "lowerLetter", NumberFormat::LowerLetter },
        { "upperLetter", NumberFormat::UpperLetter },
        { "lowerRoman", NumberFormat::LowerRoman },
        { "upperRoman", NumberFormat::UpperRoman },
        { "ordinal", NumberFormat::Ordinal },
        { "bullet", NumberFormat::Bullet },
        { "none", NumberFormat::None },
    };
    // Formats of other scripts and spelled-out numbers come out in decimal.
    const auto found = formats.find(name);
    return found == formats.end() ? NumberFormat::Decimal : found->second;
}

// The number formats of the 2003 single-file format, by their numeric codes.
NumberFormat formatOfCode(std::string_view code)
{
    static const std::unordered_map<std::string_view, NumberFormat> formats {
        { "0", NumberFormat::Decimal },
        { "1", NumberFormat::UpperRoman },
        { "2", NumberFormat::LowerRoman },
        { "3", NumberFormat::UpperLetter },
        { "4", NumberFormat::LowerLetter },
        { "5", NumberFormat::Ordinal },
        { "22", NumberFormat::DecimalZero },
        { "23", NumberFormat::Bullet },
        { "255", NumberFormat::None },
    };
    const auto found = formats.find(code);
    return found == formats.end() ? NumberFormat::Decimal : found->second;
}

} // namespace

// Field order follows Vocabulary. The abstract id name serves both as the abstract list's
// attribute and as the instance's child: abstractNumId in packages, while 2003 files use listDefId
// for the attribute and ilst for the child.
const OoxmlNumbering::Vocabulary OoxmlNumbering::kPackageVocabulary { "abstractNum", "abstractNumId", "num", "numId",
    "abstractNumId", "numStyleLink", "numFmt", "isLgl", "numPr" };
const OoxmlNumbering::Vocabulary OoxmlNumbering::kWordXml2003Vocabulary { "listDef", "listDefId", "list", "ilfo",
    "ilst", "listStyleLink", "nfc", "legal", "listPr" };

namespace {

// Reads one w:lvl into level and gives its 0-based index, or -1 when it has none in range.
int readLevel(pugi::xml_node lvl, QualifiedNames &names, ListLevel &level, std::string_view formatName,
    std::string_view legalName)
{
    // A non-numeric ilvl parses as 0, the first level.
    const long index = std::strtol(names.attribute(lvl, kW, "ilvl"), nullptr, 10);
    // An out-of-range level gives -1, and callers then drop the element rather than write outside
    // the ListLevels array.
    if (index < 0 || index >= kListLevels)
        return -1;
    // Fields the element leaves out fall back to ListLevel's defaults.
    level = ListLevel();
    // A level without w:start starts at 0.
    level.start = childNumber(lvl, names, "start").value_or(0);
    if (const std::optional<std::string> format = childValue(lvl, names, formatName))
        level.format = formatName == "nfc" ? formatOfCode(*format) : formatOf(*format);
    if (const std::optional<std::string> text = childValue(lvl, names, "lvlText"))
        level.text = QString::fromStdString(*text);
    if (const std::optional<int> restart = childNumber(lvl, names, "lvlRestart"))
        level.restartBelow = std::max(*restart, 0);
    if (const pugi::xml_node legal = child(lvl, names, legalName)) {
        const std::string_view value = names.attribute(legal, kW, "val");
        // An on/off element: present with no w:val means on; any value other than "1", "true" or
        // "on" means off.
        level.legal = value.empty() || value == "1" || value == "true" || value == "on";
    }
    return static_cast<int>(index);
}

} // namespace

// Missing parts are not errors, and a part that fails to read returns its error at once. Numbering
// is read first because the styles are skipped when it yields no instances.
ReadResult OoxmlNumbering::load(ZipPackage &package, std::string_view numberingPart, std::string_view stylesPart)
{
    if (!numberingPart.empty() && package.contains(numberingPart)) {
        XmlPart xml;
        if (ReadResult read = readXmlPart(package, numberingPart, xml); !read)
            return read;
        QualifiedNames names = mainNames();
        names.declare(xml.root());
        loadNumbering(xml.root(), names);
    }
    // Without lists, the styles do not matter here.
    if (!m_instances.empty() && !stylesPart.empty() && package.contains(stylesPart)) {
        XmlPart xml;
        if (ReadResult read = readXmlPart(package, stylesPart, xml); !read)
            return read;
        QualifiedNames names = mainNames();
        names.declare(xml.root());
        loadStyles(xml.root(), names);
    }
    return {};
}

void OoxmlNumbering::loadWordXml2003(pugi::xml_node root)
{
    // Set before loadNumbering and loadStyles, which read their element names through it.
    m_vocabulary = &kWordXml2003Vocabulary;
    QualifiedNames names = mainNames();
    names.declare(root);
    // Only the local name is compared, so every lists element directly under the root is read,
    // whatever its namespace.
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element && names.resolve(node.name(), node).second == "lists")
            loadNumbering(node, names);
    if (m_instances.empty())
        return;
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element && names.resolve(node.name(), node).second == "styles")
            loadStyles(node, names);
}

// Ids are the keys; with a duplicate id, the later element replaces the earlier one.
void OoxmlNumbering::loadNumbering(pugi::xml_node root, QualifiedNames &names)
{
    const Vocabulary &words = *m_vocabulary;
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        const std::string_view local = names.resolve(node.name(), node).second;
        if (local == words.abstractList) {
            Abstract list;
            for (pugi::xml_node lvl = node.first_child(); lvl; lvl = lvl.next_sibling()) {
                if (lvl.type() != pugi::node_element)
                    continue;
                const std::string_view name = names.resolve(lvl.name(), lvl).second;
                ListLevel level;
                // Levels are named lvl in both vocabularies. A level whose index is out of range
                // is dropped, and the list keeps the default for that slot.
                if (name == "lvl") {
                    if (const int index = readLevel(lvl, names, level, words.format, words.legal); index >= 0)
                        list.levels[static_cast<size_t>(index)] = level;
                } else if (name == words.styleLink) {
                    list.numStyleLink = names.attribute(lvl, kW, "val");
                }
            }
            // A list without its id attribute is stored under whatever names.attribute gives for
            // it, and an instance naming no abstract list looks up the empty string.
            m_abstracts.insert_or_assign(names.attribute(node, kW, words.abstractId), std::move(list));
        } else if (local == words.instance) {
            Instance instance;
            instance.abstractId = childValue(node, names, words.instanceAbstract).value_or(std::string());
            for (pugi::xml_node over = node.first_child(); over; over = over.next_sibling()) {
                if (over.type() != pugi::node_element || names.resolve(over.name(), over).second != "lvlOverride")
                    continue;
                // Each lvlOverride gives its level a new start, a whole new level definition, or
                // both. Levels outside 0..kListLevels-1 are ignored.
                const long index = std::strtol(names.attribute(over, kW, "ilvl"), nullptr, 10);
                if (index < 0 || index >= kListLevels)
                    continue;
                if (const std::optional<int> start = childNumber(over, names, "startOverride"))
                    instance.startOverrides[static_cast<int>(index)] = *start;
                ListLevel level;
                if (const pugi::xml_node lvl = child(over, names, "lvl");
                    lvl && readLevel(lvl, names, level, words.format, words.legal) >= 0)
                    instance.levelOverrides[static_cast<int>(index)] = level;
            }
            m_instances.insert_or_assign(names.attribute(node, kW, words.instanceId), std::move(instance));
        }
    }
}

// Every w:style is recorded whatever its type, since a numbering style reached through
// numStyleLink is not a paragraph style. Only paragraph styles can become the default.
void OoxmlNumbering::loadStyles(pugi::xml_node root, QualifiedNames &names)
{
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element || names.resolve(node.name(), node).second != "style")
            continue;
        StyleNumbering style;
        style.basedOn = childValue(node, names, "basedOn").value_or(std::string());
        // A style without pPr gives a null node, whose child is null too, so numPr is then not
        // read.
        const pugi::xml_node numPr = child(child(node, names, "pPr"), names, m_vocabulary->numberingProperties);
        if (numPr) {
            style.numId = childValue(numPr, names, m_vocabulary->instanceId);
            style.level = childNumber(numPr, names, "ilvl");
        }
        const std::string_view id = names.attribute(node, kW, "styleId");
        const std::string_view isDefault = names.attribute(node, kW, "default");
        // Only the first paragraph style marked default is kept.
        if (m_defaultStyle.empty() && std::string_view(names.attribute(node, kW, "type")) == "paragraph"
            && (isDefault == "1" || isDefault == "true" || isDefault == "on"))
            m_defaultStyle = id;
        m_styles.insert_or_assign(std::string(id), std::move(style));
    }
}

// Follows numStyleLink one step: abstract, then style, then that style's numId, then instance,
// then its abstract list. For example, abstract A links style S, S has numId 5, and instance 5
// uses abstract B, so B's levels are used. Any broken link gives A back, and so does a target that
// links on itself, so the lookup cannot loop.
const OoxmlNumbering::Abstract *OoxmlNumbering::abstractOf(const Instance &instance) const
{
    const auto found = m_abstracts.find(instance.abstractId);
    if (found == m_abstracts.end())
        return nullptr;
    if (found->second.numStyleLink.empty())
        return &found->second;
    // A list that takes its levels from a numbering style: that style names the list that has them.
    const auto style = m_styles.find(found->second.numStyleLink);
    if (style == m_styles.end() || !style->second.numId)
        return &found->second;
    const auto linked = m_instances.find(*style->second.numId);
    if (linked == m_instances.end())
        return &found->second;
    const auto target = m_abstracts.find(linked->second.abstractId);
    return target == m_abstracts.end() || !target->second.numStyleLink.empty() ? &found->second : &target->second;
}

QString OoxmlNumbering::label(pugi::xml_node paragraphProperties, QualifiedNames &names)
{
    // With no instances no paragraph is numbered, and no counter moves.
    if (m_instances.empty())
        return {};
    std::optional<std::string> numId;
    std::optional<int> level;
    if (const pugi::xml_node numPr = child(paragraphProperties, names, m_vocabulary->numberingProperties)) {
        numId = childValue(numPr, names, m_vocabulary->instanceId);
        level = childNumber(numPr, names, "ilvl");
    }
    // What the paragraph leaves open comes from its style and the styles that one is based on.
    std::optional<std::string> styleId = childValue(paragraphProperties, names, "pStyle");
    if (!styleId)
        styleId = m_defaultStyle;
    // Each missing value is taken from the nearest style in the basedOn chain. For example, a
    // paragraph giving only ilvl 1 whose style gives numId 3 ends with numId 3 at level 1. The
    // walk stops at a missing style, at an empty basedOn, or after kMaxStyleChain steps.
    for (int depth = 0; depth < kMaxStyleChain && (!numId || !level) && !styleId->empty(); ++depth) {
        const auto style = m_styles.find(*styleId);
        if (style == m_styles.end())
            break;
        if (!numId)
            numId = style->second.numId;
        if (!level)
            level = style->second.level;
        styleId = style->second.basedOn;
    }
    // List 0 takes the paragraph out of any list its style puts it in.
    if (!numId || numId->empty() || *numId == "0")
        return {};
    const auto found = m_instances.find(*numId);
    if (found == m_instances.end())
        return {};
    Instance &instance = found->second;
    const Abstract *list = abstractOf(instance);
    if (!list)
        return {};

    // A copy, so the instance's level overrides do not change the abstract list that other
    // instances share.
    ListLevels levels = list->levels;
    for (const auto &[index, override] : instance.levelOverrides)
        levels[static_cast<size_t>(index)] = override;
    // An instance that restarts or redefines levels counts on its own; the others share the
    // counters of their abstract list, so a list continues in another instance of it.
    const bool ownCounter = !instance.startOverrides.empty() || !instance.levelOverrides.empty();
    // The "#" prefix keeps instance keys apart from abstract ids. For example, instances 1 and 2
    // on abstract 0 without overrides share counter "0", so numbering continues across them, while
    // instance 3 with a startOverride uses "#3".
    ListCounter &counter = m_counters[ownCounter ? "#" + *numId : instance.abstractId];
    // Start overrides are applied once, at the first numbered paragraph of the instance; later
    // paragraphs keep counting.
    if (!instance.started) {
        instance.started = true;
        for (const auto &[index, start] : instance.startOverrides)
            counter.setNext(index, start);
    }
    // A paragraph with no level from itself or its styles counts at level 0.
    return counter.count(levels, level.value_or(0));
}

} // namespace servers::word
