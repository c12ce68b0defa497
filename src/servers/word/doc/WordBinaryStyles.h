#pragma once

#include "servers/word/content/CfbByteSpan.h"
#include "servers/word/doc/WordBinaryFib.h"

#include <optional>
#include <vector>

namespace servers::word {

// The list that paragraph styles give their paragraphs, from the style sheet of a Word 97 or
// later document ([MS-DOC] 2.9.271 STSH: the STSHI, then one STD per style, whose paragraph
// property exceptions may hold sprmPIlfo and sprmPIlvl). A style without them inherits its base
// style's. A missing or broken style sheet gives no lists.
class WordBinaryStyles final
{
public:
    struct StyleList
    {
        std::optional<int> ilfo;
        std::optional<int> ilvl;
    };

    WordBinaryStyles(const WordBinaryFib &fib, ByteSpan table);

    // The list of style istd, through its base styles.
    StyleList listOf(int istd) const;

private:
    struct Style
    {
        int base = -1; // istdBase, -1 for none
        StyleList list;
    };
    std::vector<Style> m_styles;
};

} // namespace servers::word
