#pragma once

#include "servers/word/content/ContentBuilder.h"
#include "servers/word/content/ReadResult.h"

#include <QString>

#include <pugixml.hpp>

#include <string_view>
#include <utility>
#include <vector>

namespace servers::word {

// The document order walk the XML readers share, on an explicit stack so that deep nesting cannot
// exhaust the call stack. A reader derives from it (XmlWalk<Reader, Tag>) and provides
//     void enter(pugi::xml_node node);   every child node of an entered element, in order; it
//                                        calls push() to have the node's own children read next
//     bool again(Frame &frame);          an element's children are done: true reads them again
//     void leave(const Frame &frame);    an element is done (it is off the stack already)
// The first failure ends the walk and is its result: an element nested past limits::kMaxNesting
// levels (push() gives false; stop what you were doing), or whatever the reader passes to fail().
template<typename Reader, typename Tag> class XmlWalk
{
public:
    struct Frame
    {
        pugi::xml_node node;
        pugi::xml_node next; // the next child to enter
        Tag tag;
        int repeat = 1; // for readers whose elements stand for several copies
    };

protected:
    explicit XmlWalk(QString partName)
        : m_partName(std::move(partName))
    { }

    bool push(pugi::xml_node node, Tag tag, int repeat = 1)
    {
        if (failed())
            return false;
        if (static_cast<int>(m_stack.size()) >= limits::kMaxNesting) {
            fail(ReadResult::failure(ReadStatus::LimitExceeded,
                QStringLiteral("the part \"%1\" nests elements more than %2 levels deep")
                    .arg(m_partName)
                    .arg(limits::kMaxNesting)));
            return false;
        }
        m_stack.push_back(Frame { node, node.first_child(), tag, repeat });
        return true;
    }

    // Keeps the first failure only: what went wrong first is what the user is told.
    void fail(ReadResult failure)
    {
        if (!failed())
            m_failure = std::move(failure);
    }
    bool failed() const { return !m_failure; }

    // Reads root's children into builder; the rows, or the first failure (the walk's or builder's).
    ReadResult walk(pugi::xml_node root, Tag rootTag, ContentBuilder &builder)
    {
        Reader &reader = static_cast<Reader &>(*this);
        m_stack.reserve(32);
        push(root, rootTag);
        while (!m_stack.empty() && !failed() && builder.ok()) {
            Frame &top = m_stack.back();
            if (!top.next) {
                if (reader.again(top))
                    continue;
                const Frame done = top;
                m_stack.pop_back();
                reader.leave(done);
                continue;
            }
            const pugi::xml_node node = top.next;
            top.next = node.next_sibling();
            reader.enter(node);
        }
        if (failed())
            return std::move(m_failure);
        if (!builder.ok())
            return builder.failure();
        ReadResult result;
        result.content = builder.finish();
        return result;
    }

private:
    QString m_partName;
    ReadResult m_failure;
    std::vector<Frame> m_stack;
};

} // namespace servers::word
