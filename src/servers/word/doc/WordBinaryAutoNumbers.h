#pragma once

#include "servers/word/content/CfbByteSpan.h"
#include "servers/word/content/ListNumbering.h"

namespace servers::word {

// The paragraph numbers of Word 6.0 and Word 95 files, which have no list tables: a numbered
// paragraph carries its number's description (an ANLD: format, start, the text before and after
// the number) and a level (sprmPNLvlAnm: 1-9 an outline level, 10 and up a numbered or bulleted
// paragraph). Numbered paragraphs that follow each other count on; any other paragraph ends
// their run, and the next one starts again. Outline levels count like a list of nine levels.
class WordBinaryAutoNumbers final
{
public:
    // Counts the next paragraph and gives its label ("3.", "(c)", "1.2"); empty for bullets and
    // for paragraphs without a number (level 0 or no readable ANLD).
    QString label(int level, ByteSpan anld);

private:
    ListLevels m_outline;
    ListCounter m_outlineCounter;
    ListLevels m_run;
    ListCounter m_runCounter;
    bool m_inRun = false;
};

} // namespace servers::word
