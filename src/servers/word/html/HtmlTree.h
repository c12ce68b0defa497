#pragma once

#include "servers/word/content/ReadResult.h"

#include <QByteArray>

#include <gumbo.h>

#include <memory>

namespace servers::word {

// Limits of one page's parse: the parser's work grows with the nesting of what it parses and the
// attributes of each element, so both are bounded before it starts; its memory and time while it
// runs are bounded as well.
namespace htmllimits {
inline constexpr qsizetype kMaxPageBytes = 32 * 1024 * 1024; // the page as UTF-8
inline constexpr qsizetype kMaxElements = 1024 * 1024; // start tags
inline constexpr qsizetype kMaxAttributes = 1024; // on one element
inline constexpr qint64 kMaxNestingWork = 200'000'000; // the open elements counted at each start tag
inline constexpr qint64 kMaxParseBytes = 512LL * 1024 * 1024; // the parser's memory
inline constexpr int kMaxParseMilliseconds = 5000;
} // namespace htmllimits

// An HTML5 parse tree of one page. Every allocation of the parser is tracked, so the tree is freed
// without the parser's own (recursive) destructor and a parse that passes a limit is abandoned at once.
//
//     HtmlTree tree;
//     if (ReadResult parsed = tree.parse(utf8); !parsed) return parsed;
//     walk(tree.root());
class HtmlTree final
{
public:
    HtmlTree();
    ~HtmlTree();
    HtmlTree(const HtmlTree &) = delete;
    HtmlTree &operator=(const HtmlTree &) = delete;

    // Parses the page (UTF-8, kept by the tree); fails on the limits above with LimitExceeded.
    ReadResult parse(QByteArray utf8);

    // The document node; null before a successful parse.
    const GumboNode *root() const { return m_output ? m_output->document : nullptr; }

    struct Budget; // the parser's allocations and limits while it runs

private:
    void freeAll();

    QByteArray m_utf8;
    GumboOutput *m_output = nullptr;
    std::unique_ptr<Budget> m_budget;
};

} // namespace servers::word
