#pragma once

#include "servers/word/content/CfbByteSpan.h"
#include "servers/word/content/ListNumbering.h"
#include "servers/word/doc/WordBinaryFib.h"

#include <QString>

#include <map>
#include <vector>

namespace servers::word {

// The list numbering of a Word 97 or later document: the list definitions (PlfLst, [MS-DOC]
// 2.9.147, each followed in the table stream by its LVLs, 2.9.150) and the list overrides (PlfLfo,
// 2.9.146: LFO, 2.9.131, then each one's LFOData with its LFOLVLs). A paragraph names an override
// (ilfo, 1-based) and a level; label() counts it and gives the label a reader sees, "2.1." or
// "b)", or nothing for bullets and unnumbered levels, counted by the list engine the other
// readers use. Broken or missing tables give no labels.
class WordBinaryLists final
{
public:
    WordBinaryLists(const WordBinaryFib &fib, ByteSpan table);

    bool empty() const { return m_overrides.empty(); }

    // Counts the next paragraph of list override ilfo at level ilvl and gives its label.
    QString label(int ilfo, int ilvl);

    // The number value in the format nfc ([MS-DOC] 2.9.188 MSONFC): "iv", "C", "03", "2nd", ...
    static QString formatNumber(int value, int nfc);

    // The label format of nfc; the formats not written out here (other scripts, words) as decimals.
    static NumberFormat numberFormat(int nfc);

private:
    struct List
    {
        qint32 lsid = 0;
        ListLevels levels;
        int levelCount = kListLevels; // 9, or 1 for a simple list
        ListCounter counter; // every override of the list counts on the list's numbers
    };
    struct Override
    {
        int list = -1; // index into m_lists
        ListLevels levels; // the list's, with those the override defines anew
        std::map<int, int> startAt; // level -> restart value, given once
    };

    void readLists(ByteSpan table, FcLcb plfLst);
    void readOverrides(ByteSpan table, FcLcb plfLfo);

    std::vector<List> m_lists;
    std::vector<Override> m_overrides;
};

} // namespace servers::word
