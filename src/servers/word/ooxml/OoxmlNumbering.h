#pragma once

#include "servers/word/content/ListNumbering.h"
#include "servers/word/content/ReadResult.h"
#include "servers/word/package/QualifiedNames.h"
#include "servers/word/package/ZipPackage.h"

#include <pugixml.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace servers::word {

// The list and heading numbering of a word-processing package: the list definitions of its
// numbering part, the list properties its paragraph styles pass on, and the counters that number
// the paragraphs in document order.
class OoxmlNumbering final
{
public:
    // Reads the numbering and styles parts (either name may be empty: no lists, no styles).
    ReadResult load(ZipPackage &package, std::string_view numberingPart, std::string_view stylesPart);

    // Takes the lists (w:lists) and styles (w:styles) of a single-file 2003 document, whose root is
    // given; its list elements have names of their own, and label() then reads them too.
    void loadWordXml2003(pugi::xml_node root);

    // Counts the paragraph whose properties (w:pPr, may be null) are given and gives its label, or an
    // empty string when it is not numbered or its level is a bullet. names resolves the main part.
    QString label(pugi::xml_node paragraphProperties, QualifiedNames &names);

private:
    struct Instance
    {
        std::string abstractId;
        std::map<int, int> startOverrides; // level -> start value
        std::map<int, ListLevel> levelOverrides; // levels defined again in the instance
        bool started = false;
    };
    struct Abstract
    {
        ListLevels levels;
        std::string numStyleLink; // the levels are those of the list this numbering style names
    };
    struct StyleNumbering
    {
        std::string basedOn;
        std::optional<std::string> numId;
        std::optional<int> level;
    };

    // The element and attribute names of the package format, or of the 2003 single-file format.
    struct Vocabulary
    {
        std::string_view abstractList; // w:abstractNum, w:listDef
        std::string_view abstractId; // its id attribute, and the instance's child naming it
        std::string_view instance; // w:num, w:list
        std::string_view instanceId; // w:numId, w:ilfo (attribute of the instance, child of numPr)
        std::string_view instanceAbstract; // the instance's child naming its abstract list
        std::string_view styleLink; // w:numStyleLink, w:listStyleLink
        std::string_view format; // w:numFmt (names), w:nfc (numbers)
        std::string_view legal; // w:isLgl, w:legal
        std::string_view numberingProperties; // w:numPr, w:listPr
    };
    static const Vocabulary kPackageVocabulary;
    static const Vocabulary kWordXml2003Vocabulary;

    void loadNumbering(pugi::xml_node root, QualifiedNames &names);
    void loadStyles(pugi::xml_node root, QualifiedNames &names);
    const Abstract *abstractOf(const Instance &instance) const;

    std::unordered_map<std::string, Abstract> m_abstracts;
    std::unordered_map<std::string, Instance> m_instances;
    std::unordered_map<std::string, StyleNumbering> m_styles;
    const Vocabulary *m_vocabulary = &kPackageVocabulary;
    std::string m_defaultStyle; // the paragraph style of paragraphs that name none
    std::unordered_map<std::string, ListCounter> m_counters; // per abstract list, or per instance
};

} // namespace servers::word
