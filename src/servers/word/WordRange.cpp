/*
 * Holds a copy of a stretch of a document's text, fixed when made, and returns it from both the
 * default member and Text.
 */
#include "servers/word/WordRange.h"

namespace servers::word {

WordRange::WordRange(QString text)
    : m_text(std::move(text))
{ }

const automation::MemberTable &WordRange::members() const
{
    using automation::property;
    static const automation::MemberTable table {
        property<&WordRange::text>(QString()),
        property<&WordRange::text>(QStringLiteral("Text")),
    };
    return table;
}

} // namespace servers::word
