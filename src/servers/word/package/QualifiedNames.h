#pragma once

#include <pugixml.hpp>

#include <initializer_list>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace servers::word {

// Resolves "prefix:local" element and attribute names to a namespace number and a local name, so
// that a reader matches namespaces, not the prefixes one producer happens to use.
//
//     QualifiedNames names({{"urn:...:text:1.0", kText}});
//     names.declare(root);
//     auto [ns, local] = names.resolve(node.name(), node);
class QualifiedNames final
{
public:
    static constexpr int kUnknown = -1;

    // The namespaces a reader knows, each with the number it uses for it.
    explicit QualifiedNames(std::initializer_list<std::pair<std::string_view, int>> namespaces);

    // Takes the prefix declarations of an element (the root declares nearly all of them).
    void declare(pugi::xml_node element);

    // The namespace number (kUnknown if none known) and local name of a qualified name used on
    // context: the nearest declaration of its prefix on context or its ancestors counts.
    std::pair<int, std::string_view> resolve(const char *qualifiedName, pugi::xml_node context);

    // The value of the attribute (ns, local) of element, or an empty string.
    const char *attribute(pugi::xml_node element, int ns, std::string_view local);

private:
    int namespaceOfUri(std::string_view uri) const;
    int prefixLookup(std::string_view prefix, pugi::xml_node context);
    // The namespace of prefix as declared on context or an ancestor below the root, or kNotDeclared.
    int nestedLookup(std::string_view prefix, pugi::xml_node context) const;

    static constexpr int kNotDeclared = -2;

    std::vector<std::pair<std::string_view, int>> m_uris;
    std::vector<std::pair<std::string_view, int>> m_prefixes; // declared prefix -> namespace number
    std::unordered_set<std::string_view> m_nestedPrefixes; // prefixes declared below a declared root
    bool m_cached = false;
    std::string_view m_cachedPrefix;
    int m_cachedNamespace = kUnknown;
};

} // namespace servers::word
