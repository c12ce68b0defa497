#include "servers/word/html/HtmlTree.h"

#include <QElapsedTimer>

#include <csetjmp>
#include <cstring>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

namespace servers::word {

// Every block the parser allocates carries this header, linking it into the budget's list.
struct alignas(16) BlockHeader
{
    BlockHeader *previous;
    BlockHeader *next;
    size_t size;
};

struct HtmlTree::Budget
{
    BlockHeader *blocks = nullptr;
    qint64 bytes = 0;
    quint64 allocations = 0;
    QElapsedTimer clock;
    std::jmp_buf escape;
    enum class Stop { None, Memory, Time, NoMemory } stopped = Stop::None;
};

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Elements that hold nothing, or whose end tag may be left out: neither deepens the tree for long.
bool nestsBriefly(std::string_view name)
{
    static const std::string_view names[]
        = { "area", "base", "br", "col", "embed", "hr", "img", "image", "input", "link", "meta", "param", "source",
              "track", "wbr", "keygen", "p", "li", "dt", "dd", "td", "th", "tr", "thead", "tbody", "tfoot", "option",
              "optgroup", "rb", "rt", "rp", "rtc", "colgroup", "caption", "html", "head", "body" };
    if (name.size() > 8)
        return false;
    for (const std::string_view brief : names)
        if (name == brief)
            return true;
    return false;
}

// A tag name in lower case, up to its first 32 characters (enough to tell names apart here).
struct TagName
{
    char text[32];
    size_t size = 0;
    quint64 hash = 14695981039346656037ULL;

    void add(char c)
    {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        if (size < sizeof text)
            text[size++] = c;
    }
    std::string_view view() const { return { text, size }; }
};

// What the parser would have to do for this page, counted in one pass over its bytes before it
// runs: start tags, the attributes of each, and at each start tag the elements it may still have
// open (a start tag not matched by an end tag of its name stays counted, unless written as "<x/>").
// Raw text is not told apart, so this counts about what the parser meets; a page that passes here
// and still makes the parser work long is stopped by its time limit.
ReadResult checkParseWork(const QByteArray &utf8)
{
    const char *p = utf8.constData();
    const char *const end = p + utf8.size();
    std::unordered_map<quint64, qint64> open; // by the hash of the name
    qint64 depth = 0;
    qint64 work = 0;
    qsizetype elements = 0;
    while (p < end) {
        p = static_cast<const char *>(std::memchr(p, '<', static_cast<size_t>(end - p)));
        if (!p)
            break;
        ++p;
        // Comments hold no elements (a word processor's page keeps its drawings in them).
        if (end - p >= 3 && std::memcmp(p, "!--", 3) == 0) {
            const char *close = static_cast<const char *>(memmem(p + 3, static_cast<size_t>(end - p - 3), "-->", 3));
            p = close ? close + 3 : end;
            continue;
        }
        const bool closing = p < end && *p == '/';
        if (closing)
            ++p;
        if (p >= end || !isAsciiLetter(*p))
            continue;
        TagName name;
        while (p < end && !isSpace(*p) && *p != '/' && *p != '>')
            name.add(*p++);
        if (closing) {
            const auto found = open.find(name.hash);
            if (found != open.end() && found->second > 0) {
                --found->second;
                --depth;
            }
            continue;
        }
        if (++elements > htmllimits::kMaxElements)
            return ReadResult::failure(ReadStatus::LimitExceeded,
                QStringLiteral("the page has more than %1 elements").arg(htmllimits::kMaxElements));
        // Attributes up to the end of the tag; quoted values may hold '>'.
        qint64 attributes = 0;
        bool inName = false;
        bool selfClosing = false;
        while (p < end && *p != '>') {
            const char c = *p++;
            selfClosing = c == '/';
            if (c == '"' || c == '\'') {
                const void *close = std::memchr(p, c, static_cast<size_t>(end - p));
                p = close ? static_cast<const char *>(close) + 1 : end;
                inName = false;
            } else if (isSpace(c) || c == '/' || c == '=') {
                inName = false;
            } else if (!inName) {
                inName = true;
                ++attributes;
            }
        }
        // Each attribute is compared with those before it.
        if (attributes > htmllimits::kMaxAttributes)
            return ReadResult::failure(ReadStatus::LimitExceeded,
                QStringLiteral("an element of the page has more than %1 attributes").arg(htmllimits::kMaxAttributes));
        work += depth + attributes * attributes / 2;
        if (work > htmllimits::kMaxNestingWork)
            return ReadResult::failure(ReadStatus::LimitExceeded,
                QStringLiteral("the page nests its elements too deeply (more than %1 levels on average)")
                    .arg(htmllimits::kMaxNestingWork / qMax<qsizetype>(elements, 1)));
        if (!selfClosing && !nestsBriefly(name.view())) {
            ++open[name.hash];
            ++depth;
        }
    }
    return {};
}

[[noreturn]] void stop(HtmlTree::Budget &budget, HtmlTree::Budget::Stop reason)
{
    budget.stopped = reason;
    std::longjmp(budget.escape, 1);
}

ReadResult stopReason(HtmlTree::Budget::Stop reason)
{
    switch (reason) {
    case HtmlTree::Budget::Stop::Memory:
        return ReadResult::failure(ReadStatus::LimitExceeded,
            QStringLiteral("parsing the page takes more than %1 MiB of memory")
                .arg(htmllimits::kMaxParseBytes / (1024 * 1024)));
    case HtmlTree::Budget::Stop::Time:
        return ReadResult::failure(ReadStatus::LimitExceeded,
            QStringLiteral("parsing the page takes longer than %1 seconds")
                .arg(htmllimits::kMaxParseMilliseconds / 1000));
    case HtmlTree::Budget::Stop::NoMemory:
    case HtmlTree::Budget::Stop::None: break;
    }
    return ReadResult::failure(ReadStatus::LimitExceeded, QStringLiteral("there is no memory left to parse the page"));
}

void *allocate(void *userdata, size_t size)
{
    auto &budget = *static_cast<HtmlTree::Budget *>(userdata);
    budget.bytes += static_cast<qint64>(size);
    if (budget.bytes > htmllimits::kMaxParseBytes)
        stop(budget, HtmlTree::Budget::Stop::Memory);
    if (++budget.allocations % 4096 == 0 && budget.clock.hasExpired(htmllimits::kMaxParseMilliseconds))
        stop(budget, HtmlTree::Budget::Stop::Time);
    auto *block = static_cast<BlockHeader *>(std::malloc(sizeof(BlockHeader) + size));
    if (!block)
        stop(budget, HtmlTree::Budget::Stop::NoMemory);
    block->previous = nullptr;
    block->next = budget.blocks;
    block->size = size;
    if (budget.blocks)
        budget.blocks->previous = block;
    budget.blocks = block;
    return block + 1;
}

void deallocate(void *userdata, void *pointer)
{
    if (!pointer)
        return;
    auto &budget = *static_cast<HtmlTree::Budget *>(userdata);
    BlockHeader *block = static_cast<BlockHeader *>(pointer) - 1;
    if (block->previous)
        block->previous->next = block->next;
    else
        budget.blocks = block->next;
    if (block->next)
        block->next->previous = block->previous;
    budget.bytes -= static_cast<qint64>(block->size);
    std::free(block);
}

// Kept apart from the rest: nothing here may need destroying when the parser is left by longjmp.
GumboOutput *parseWithin(HtmlTree::Budget &budget, const GumboOptions &options, const char *data, size_t size)
{
    if (setjmp(budget.escape) != 0)
        return nullptr;
    return gumbo_parse_with_options(&options, data, size);
}

} // namespace

HtmlTree::HtmlTree() = default;

HtmlTree::~HtmlTree()
{
    freeAll();
}

void HtmlTree::freeAll()
{
    if (!m_budget)
        return;
    // The parser's own destructor recurses once per level of nesting; every block is freed here instead.
    for (BlockHeader *block = m_budget->blocks; block;) {
        BlockHeader *next = block->next;
        std::free(block);
        block = next;
    }
    m_budget.reset();
    m_output = nullptr;
}

ReadResult HtmlTree::parse(QByteArray utf8)
{
    freeAll();
    if (utf8.size() > htmllimits::kMaxPageBytes)
        return ReadResult::failure(ReadStatus::TooLarge,
            QStringLiteral("the page has %1 bytes of text, more than the limit of %2")
                .arg(utf8.size())
                .arg(htmllimits::kMaxPageBytes));
    if (ReadResult checked = checkParseWork(utf8); !checked)
        return checked;
    m_utf8 = std::move(utf8);
    m_budget = std::make_unique<Budget>();
    m_budget->clock.start();
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &allocate;
    options.deallocator = &deallocate;
    options.userdata = m_budget.get();
    options.max_errors = 0; // the parse errors are not used: do not collect them
    m_output = parseWithin(*m_budget, options, m_utf8.constData(), static_cast<size_t>(m_utf8.size()));
    if (!m_output) {
        const Budget::Stop reason = m_budget->stopped;
        freeAll();
        return stopReason(reason);
    }
    return {};
}

} // namespace servers::word
