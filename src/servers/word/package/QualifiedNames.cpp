#include "servers/word/package/QualifiedNames.h"

#include <cstring>

namespace servers::word {

namespace {

constexpr std::string_view kXmlns = "xmlns";

// The prefix of an "xmlns:p" or "xmlns" attribute, or nothing when it is no declaration.
bool declaredPrefix(std::string_view name, std::string_view &prefix)
{
    if (name.substr(0, kXmlns.size()) != kXmlns)
        return false;
    if (name.size() == kXmlns.size()) {
        prefix = {};
        return true;
    }
    if (name[kXmlns.size()] != ':')
        return false;
    prefix = name.substr(kXmlns.size() + 1);
    return true;
}

} // namespace

QualifiedNames::QualifiedNames(std::initializer_list<std::pair<std::string_view, int>> namespaces)
    : m_uris(namespaces)
{ }

int QualifiedNames::namespaceOfUri(std::string_view uri) const
{
    for (const auto &[known, id] : m_uris)
        if (known == uri)
            return id;
    return kUnknown;
}

void QualifiedNames::declare(pugi::xml_node element)
{
    for (pugi::xml_attribute attr = element.first_attribute(); attr; attr = attr.next_attribute()) {
        std::string_view prefix;
        if (declaredPrefix(attr.name(), prefix))
            m_prefixes.emplace_back(prefix, namespaceOfUri(attr.value()));
    }
    m_cached = false;
    // Declarations below the root are rare (drawings bring a few); one pass notes their prefixes, so
    // that only names with such a prefix pay for looking at their ancestors.
    for (pugi::xml_node node = element.first_child(); node;) {
        for (pugi::xml_attribute attr = node.first_attribute(); attr; attr = attr.next_attribute()) {
            std::string_view prefix;
            if (declaredPrefix(attr.name(), prefix))
                m_nestedPrefixes.insert(prefix);
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != element && !node.next_sibling())
            node = node.parent();
        node = node == element ? pugi::xml_node() : node.next_sibling();
    }
}

int QualifiedNames::nestedLookup(std::string_view prefix, pugi::xml_node context) const
{
    for (pugi::xml_node node = context; node && node.parent().type() == pugi::node_element; node = node.parent()) {
        for (pugi::xml_attribute attr = node.first_attribute(); attr; attr = attr.next_attribute()) {
            std::string_view declared;
            if (declaredPrefix(attr.name(), declared) && declared == prefix)
                return namespaceOfUri(attr.value());
        }
    }
    return kNotDeclared;
}

int QualifiedNames::prefixLookup(std::string_view prefix, pugi::xml_node context)
{
    // A declaration nearer than the root's wins.
    if (m_nestedPrefixes.count(prefix) != 0) {
        if (const int nested = nestedLookup(prefix, context); nested != kNotDeclared)
            return nested;
    }
    // Nearly every element of a part uses the same one or two prefixes.
    if (m_cached && prefix == m_cachedPrefix)
        return m_cachedNamespace;
    // Newest declarations first, so a nested declaration found earlier overrides the root's.
    for (auto it = m_prefixes.rbegin(); it != m_prefixes.rend(); ++it) {
        if (it->first == prefix) {
            m_cached = true;
            m_cachedPrefix = it->first;
            m_cachedNamespace = it->second;
            return it->second;
        }
    }
    // A prefix declared further down the tree: rare, so search the ancestors and remember it.
    for (pugi::xml_node node = context; node; node = node.parent()) {
        for (pugi::xml_attribute attr = node.first_attribute(); attr; attr = attr.next_attribute()) {
            std::string_view declared;
            if (declaredPrefix(attr.name(), declared) && declared == prefix) {
                const int id = namespaceOfUri(attr.value());
                // Only remember it when it cannot be shadowed differently elsewhere.
                if (node.parent().type() == pugi::node_document) {
                    m_prefixes.emplace_back(declared, id);
                    m_cached = false;
                }
                return id;
            }
        }
    }
    return kUnknown;
}

std::pair<int, std::string_view> QualifiedNames::resolve(const char *qualifiedName, pugi::xml_node context)
{
    const std::string_view name(qualifiedName);
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return { prefixLookup({}, context), name };
    return { prefixLookup(name.substr(0, colon), context), name.substr(colon + 1) };
}

const char *QualifiedNames::attribute(pugi::xml_node element, int ns, std::string_view local)
{
    for (pugi::xml_attribute attr = element.first_attribute(); attr; attr = attr.next_attribute()) {
        const std::string_view name(attr.name());
        const size_t colon = name.find(':');
        // Unprefixed attributes belong to no namespace.
        if (colon == std::string_view::npos || name.substr(colon + 1) != local)
            continue;
        if (prefixLookup(name.substr(0, colon), element) == ns)
            return attr.value();
    }
    return "";
}

} // namespace servers::word
