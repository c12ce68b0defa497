#pragma once

#include "servers/word/content/ListNumbering.h"
#include "servers/word/package/QualifiedNames.h"

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace servers::word {

// The list and outline numbering of an OpenDocument text: list styles, the outline style, the list
// styles paragraph styles pass on, and the lists met while the text is read in order.
class OdtLists final
{
public:
    OdtLists();

    // Takes the styles of a part's root (styles.xml first, then content.xml, whose styles win).
    void loadStyles(pugi::xml_node root);
    // Declares the prefixes of content.xml for the elements given to the calls below.
    void declareContent(pugi::xml_node root) { m_names.declare(root); }

    // A text:list starts or ends; a list inside a list item is a level deeper in the same list.
    void beginList(pugi::xml_node list);
    void endList();
    // A text:list-item (numbered) or text:list-header (not numbered) starts.
    void beginItem(pugi::xml_node item, bool header);

    // Counts a paragraph (text:p or text:h) and gives its label, or an empty string.
    QString paragraphLabel(pugi::xml_node paragraph, bool heading);

private:
    struct OpenList
    {
        std::string style;
        std::string counter;
        int level = 0;
    };
    struct ParagraphStyle
    {
        std::string parent;
        std::optional<std::string> listStyle; // empty: explicitly in no list
    };

    ListLevels readLevels(pugi::xml_node listStyle, QualifiedNames &names) const;
    std::optional<std::string> listStyleOf(const std::string &paragraphStyle) const;
    QString count(const std::string &counter, const std::string &style, int level);

    QualifiedNames m_names; // content.xml
    std::unordered_map<std::string, ListLevels> m_listStyles;
    std::optional<ListLevels> m_outline;
    std::unordered_map<std::string, ParagraphStyle> m_paragraphStyles;
    std::unordered_map<std::string, ListCounter> m_counters;
    std::unordered_map<std::string, std::string> m_listsById; // xml:id -> counter
    std::unordered_map<std::string, std::string> m_lastListOfStyle; // list style -> counter
    std::string m_lastList;
    std::vector<OpenList> m_open;
    int m_listCount = 0;
    bool m_itemWaiting = false; // the open list item's first paragraph is still to come
};

} // namespace servers::word
