#pragma once

#include "servers/word/content/CfbByteSpan.h"
#include "servers/word/doc/WordBinaryFib.h"

#include <map>
#include <vector>

namespace servers::word {

// A stretch [cpStart, cpEnd) of the character space that all stories of a .doc share.
struct WordBinaryCpRange
{
    quint32 cpStart = 0;
    quint32 cpEnd = 0;
};

// The text boxes of the main text: the shapes anchored in it (PlcfSpa of the FIB's plcSpaMom: a
// CP per anchor character and an FSPA naming the shape, [MS-DOC] 2.9.253) and the text-box story
// (PlcfTxbxTxt: a CP range per box and an FTXBXS naming its shape, 2.9.260). A box is found
// through the shape anchored at a character, or through the group holding its shape (the
// drawing of the main text in the OfficeArt content, [MS-ODRAW] 2.2.14 and 2.2.16); boxes never met
// that way are handed out once at the end, so their text is not lost.
class WordBinaryTextBoxes final
{
public:
    WordBinaryTextBoxes(const WordBinaryFib &fib, ByteSpan table);

    bool empty() const { return m_boxes.empty(); }

    // The stories of the boxes whose shapes are anchored at character cp of the main text, each
    // given once.
    std::vector<WordBinaryCpRange> anchoredAt(quint32 cp);

    // The stories of the boxes not given yet, in story order.
    std::vector<WordBinaryCpRange> rest();

private:
    void readGroups(ByteSpan drawings);
    void readGroup(ByteSpan group, qint32 &top, int depth);

    struct Box
    {
        WordBinaryCpRange story;
        qint32 shape = 0;
        bool given = false;
    };

    std::vector<Box> m_boxes;
    std::multimap<quint32, qint32> m_shapesAt; // anchor CP -> shape id
    std::multimap<qint32, size_t> m_boxesOf; // shape id -> index into m_boxes
    std::map<qint32, qint32> m_groupOf; // shape id inside a group -> the id of the outermost group
};

} // namespace servers::word
