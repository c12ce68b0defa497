/*
 * Reads the list and outline styles of an OpenDocument text and gives each paragraph its number
 * label while the text is read in order. loadStyles fills the list styles, the outline style and
 * the paragraph styles, each paragraph style with its parent and an optional list style.
 * beginList, beginItem and endList keep a stack of open lists and the counter name each one uses.
 * paragraphLabel then counts the paragraph through the ListCounter kept under that name. Styles
 * must be loaded before paragraphs are labelled, and the calls must follow document order, because
 * the counters and the last-list maps carry state across the whole text.
 */
#include "servers/word/odf/OdtLists.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace servers::word {

namespace {

// The ids QualifiedNames resolves the three namespace URIs to.
enum Namespace { kOffice, kText, kStyle };

// Styles whose parents are styles: a chain longer than this is a loop or a hostile file.
constexpr int kMaxStyleChain = 64;

QualifiedNames styleNames()
{
    return QualifiedNames({
        { "urn:oasis:names:tc:opendocument:xmlns:office:1.0", kOffice },
        { "urn:oasis:names:tc:opendocument:xmlns:text:1.0", kText },
        { "urn:oasis:names:tc:opendocument:xmlns:style:1.0", kStyle },
    });
}

bool isTrue(std::string_view value)
{
    return value == "true";
}

// An empty string gives the fallback; text strtol cannot read gives 0. The clamp to ±1000000 keeps
// the cast to int from overflowing.
int number(const char *value, int fallback)
{
    if (!*value)
        return fallback;
    return static_cast<int>(std::clamp(std::strtol(value, nullptr, 10), -1000000L, 1000000L));
}

NumberFormat formatOf(std::string_view format, bool letterSync)
{
    if (format.empty())
        return NumberFormat::None;
    if (format == "a")
        return letterSync ? NumberFormat::LowerLetter : NumberFormat::LowerLetterBase26;
    if (format == "A")
        return letterSync ? NumberFormat::UpperLetter : NumberFormat::UpperLetterBase26;
    if (format == "i")
        return NumberFormat::LowerRoman;
    if (format == "I")
        return NumberFormat::UpperRoman;
    if (format.substr(0, 3) == "01,")
        return NumberFormat::DecimalZero; // "01, 02, 03, ..."
    // "1" and the formats of other scripts come out in decimal.
    return NumberFormat::Decimal;
}

} // namespace

OdtLists::OdtLists()
    : m_names(styleNames())
{ }

// Every slot starts as a bullet level. Each text child whose level attribute falls in
// 1..kListLevels replaces its slot, a later child for the same level winning. Out-of-range levels
// are ignored.
ListLevels OdtLists::readLevels(pugi::xml_node listStyle, QualifiedNames &names) const
{
    ListLevels levels;
    for (ListLevel &level : levels)
        level.format = NumberFormat::Bullet; // a level the style leaves out has no label
    for (pugi::xml_node node = listStyle.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        const auto [ns, local] = names.resolve(node.name(), node);
        if (ns != kText)
            continue;
        // The level attribute counts from 1; a missing one gives 1, so index 0.
        const int index = number(names.attribute(node, kText, "level"), 1) - 1;
        if (index < 0 || index >= kListLevels)
            continue;
        ListLevel &level = levels[static_cast<size_t>(index)];
        if (local != "list-level-style-number" && local != "outline-level-style") {
            level = ListLevel();
            level.format = NumberFormat::Bullet; // bullets and pictures
            continue;
        }
        level.format = formatOf(
            names.attribute(node, kStyle, "num-format"), isTrue(names.attribute(node, kStyle, "num-letter-sync")));
        level.start = number(names.attribute(node, kText, "start-value"), 1);
        if (level.format == NumberFormat::None) {
            level.text.clear();
            continue;
        }
        // The label shows this level's number and as many of the levels above as display-levels says,
        // joined by dots, between the prefix and the suffix.
        const int shown = std::clamp(number(names.attribute(node, kText, "display-levels"), 1), 1, index + 1);
        level.text = QString::fromUtf8(names.attribute(node, kStyle, "num-prefix"));
        for (int i = index + 1 - shown; i <= index; ++i) {
            if (i > index + 1 - shown)
                level.text += QLatin1Char('.');
            level.text += QLatin1Char('%') + QString::number(i + 1);
        }
        level.text += QString::fromUtf8(names.attribute(node, kStyle, "num-suffix"));
    }
    return levels;
}

// Only children of office:styles and office:automatic-styles are read. insert_or_assign lets a
// later root replace styles of the same name. The prefixes are declared into a local
// QualifiedNames, separate from m_names.
void OdtLists::loadStyles(pugi::xml_node root)
{
    QualifiedNames names = styleNames();
    names.declare(root);
    for (pugi::xml_node group = root.first_child(); group; group = group.next_sibling()) {
        if (group.type() != pugi::node_element)
            continue;
        const auto [groupNs, groupName] = names.resolve(group.name(), group);
        if (groupNs != kOffice || (groupName != "styles" && groupName != "automatic-styles"))
            continue;
        for (pugi::xml_node node = group.first_child(); node; node = node.next_sibling()) {
            if (node.type() != pugi::node_element)
                continue;
            const auto [ns, local] = names.resolve(node.name(), node);
            if (ns == kText && local == "list-style") {
                m_listStyles.insert_or_assign(names.attribute(node, kStyle, "name"), readLevels(node, names));
            } else if (ns == kText && local == "outline-style") {
                m_outline = readLevels(node, names);
            } else if (ns == kStyle && local == "style"
                && std::string_view(names.attribute(node, kStyle, "family")) == "paragraph") {
                ParagraphStyle style;
                style.parent = names.attribute(node, kStyle, "parent-style-name");
                // An empty list style name takes the paragraphs out of the list of the parent style.
                for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
                     attribute = attribute.next_attribute())
                    if (names.resolve(attribute.name(), node)
                        == std::pair<int, std::string_view>(kStyle, "list-style-name"))
                        style.listStyle = attribute.value();
                m_paragraphStyles.insert_or_assign(names.attribute(node, kStyle, "name"), std::move(style));
            }
        }
    }
}

// Follows the parent chain for at most kMaxStyleChain steps. The first style that sets a list
// style, even an empty one, gives the answer. An unknown style, an empty parent or a loop gives
// nullopt.
std::optional<std::string> OdtLists::listStyleOf(const std::string &paragraphStyle) const
{
    std::string name = paragraphStyle;
    for (int depth = 0; depth < kMaxStyleChain && !name.empty(); ++depth) {
        const auto found = m_paragraphStyles.find(name);
        if (found == m_paragraphStyles.end())
            break;
        if (found->second.listStyle)
            return found->second.listStyle;
        name = found->second.parent;
    }
    return std::nullopt;
}

// A nested list shares its parent's counter one level deeper and takes the parent's style if it
// has none. A top-level list continues the list named by continue-list if that id is known, else
// with continue-numbering the last list of its style or the last list of all, else starts a new
// counter "list N".
void OdtLists::beginList(pugi::xml_node list)
{
    std::string style = m_names.attribute(list, kText, "style-name");
    if (!m_open.empty()) {
        const OpenList &parent = m_open.back();
        m_open.push_back({ style.empty() ? parent.style : style, parent.counter, parent.level + 1 });
        return;
    }
    std::string counter;
    const std::string continued = m_names.attribute(list, kText, "continue-list");
    if (const auto found = m_listsById.find(continued); !continued.empty() && found != m_listsById.end()) {
        counter = found->second;
    } else if (isTrue(m_names.attribute(list, kText, "continue-numbering"))) {
        // Continues the last list of the same style, or the last list of all.
        const auto same = m_lastListOfStyle.find(style);
        counter = same != m_lastListOfStyle.end() ? same->second : m_lastList;
    }
    if (counter.empty())
        counter = "list " + std::to_string(++m_listCount);
    // xml:id is read by its literal name, not resolved through the namespaces.
    if (const char *id = list.attribute("xml:id").value(); *id)
        m_listsById[id] = counter;
    m_lastListOfStyle[style] = counter;
    m_lastList = counter;
    m_open.push_back({ std::move(style), std::move(counter), 0 });
}

void OdtLists::endList()
{
    if (!m_open.empty())
        m_open.pop_back();
    m_itemWaiting = false;
}

// A header, or an item outside any list, leaves no first paragraph to count. start-value sets the
// next number at the list's level, capped at the deepest level.
void OdtLists::beginItem(pugi::xml_node item, bool header)
{
    m_itemWaiting = !header && !m_open.empty();
    if (!m_itemWaiting)
        return;
    if (const char *start = m_names.attribute(item, kText, "start-value"); *start)
        m_counters[m_open.back().counter].setNext(std::min(m_open.back().level, kListLevels - 1), number(start, 1));
}

// A style that is not known gives an empty label without counting. Otherwise m_counters creates
// the counter on its first use.
QString OdtLists::count(const std::string &counter, const std::string &style, int level)
{
    const auto levels = m_listStyles.find(style);
    if (levels == m_listStyles.end())
        return {};
    return m_counters[counter].count(levels->second, level);
}

// Only the first paragraph of a waiting item is counted; the item's later paragraphs get no label.
QString OdtLists::paragraphLabel(pugi::xml_node paragraph, bool heading)
{
    const std::string style = m_names.attribute(paragraph, kText, "style-name");
    if (m_itemWaiting) {
        m_itemWaiting = false;
        const OpenList &list = m_open.back();
        // A list without a style of its own takes the one its paragraphs' style names.
        std::string listStyle = list.style;
        if (listStyle.empty())
            listStyle = listStyleOf(style).value_or(std::string());
        return count(list.counter, listStyle, list.level);
    }
    if (!m_open.empty())
        return {}; // a list item's further paragraphs
    if (heading) {
        if (isTrue(m_names.attribute(paragraph, kText, "is-list-header")))
            return {};
        // The outline level is clamped to 1..kListLevels and made 0-based; a missing one gives
        // level 0.
        const int level
            = std::clamp(number(m_names.attribute(paragraph, kText, "outline-level"), 1), 1, kListLevels) - 1;
        const std::optional<std::string> listStyle = listStyleOf(style);
        // An explicitly empty list style does not stop the heading from taking outline numbering
        // below.
        if (listStyle && !listStyle->empty())
            return count("style " + *listStyle, *listStyle, level);
        if (!m_outline)
            return {};
        ListCounter &outline = m_counters["outline"];
        // On a restart, a missing start-value falls back to the outline level's own start.
        if (isTrue(m_names.attribute(paragraph, kText, "restart-numbering")))
            outline.setNext(level,
                number(m_names.attribute(paragraph, kText, "start-value"),
                    (*m_outline)[static_cast<size_t>(level)].start));
        return outline.count(*m_outline, level);
    }
    // A paragraph outside any list whose style puts it in one: all of them count as one list.
    const std::optional<std::string> listStyle = listStyleOf(style);
    if (!listStyle || listStyle->empty())
        return {};
    return count("style " + *listStyle, *listStyle, 0);
}

} // namespace servers::word
