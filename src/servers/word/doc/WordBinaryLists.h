#pragma once

#include "servers/word/content/CfbByteSpan.h"
#include "servers/word/doc/WordBinaryFib.h"

#include <QString>

#include <array>
#include <map>
#include <vector>

namespace servers::word {

// The list numbering of a Word 97 or later document: the list definitions (PlfLst, [MS-DOC]
// 2.9.147, each followed in the table stream by its LVLs, 2.9.150) and the list overrides (PlfLfo,
// 2.9.146: LFO, 2.9.131, then each one's LFOData with its LFOLVLs). A paragraph names an override
// (ilfo, 1-based) and a level; label() counts it and gives the label a reader sees, "2.1." or
// "b)", or nothing for bullets and unnumbered levels. Broken or missing tables give no labels.
class WordBinaryLists final
{
public:
    WordBinaryLists(const WordBinaryFib &fib, ByteSpan table);

    bool empty() const { return m_overrides.empty(); }

    // Counts the next paragraph of list override ilfo at level ilvl and gives its label.
    QString label(int ilfo, int ilvl);

    // The number value in the format nfc ([MS-DOC] 2.9.188 MSONFC): "iv", "C", "03", "2nd", ...
    static QString formatNumber(int value, int nfc);

private:
    struct Level
    {
        int startAt = 1;
        int nfc = 0;
        bool legal = false; // fLegal: every number of the label shown as a decimal
        bool noRestart = false; // fNoRestart: restarts only after the levels up to restartLimit
        int restartLimit = 0;
        QString text; // the level text; characters 0-8 stand for the levels' numbers
    };
    struct List
    {
        qint32 lsid = 0;
        std::vector<Level> levels; // 9, or 1 for a simple list
        std::array<int, 9> counters {}; // the last number given per level, 0 when none since a restart
    };
    struct Override
    {
        int list = -1; // index into m_lists
        std::map<int, int> startAt; // level -> restart value, given once
        std::map<int, Level> levels; // levels it defines anew
    };

    void readLists(ByteSpan table, FcLcb plfLst);
    void readOverrides(ByteSpan table, FcLcb plfLfo);

    std::vector<List> m_lists;
    std::vector<Override> m_overrides;
};

} // namespace servers::word
