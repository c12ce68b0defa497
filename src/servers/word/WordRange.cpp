#include "servers/word/WordRange.h"

namespace servers::word {

WordRange::WordRange(QString text)
    : m_text(std::move(text))
{
    const auto getText = [this](const automation::Arguments &args) {
        expectArguments(QStringLiteral("Text"), args, 0, 0);
        return automation::Variant(m_text);
    };
    addProperty(QString(), getText);
    addProperty(QStringLiteral("Text"), getText);
}

} // namespace servers::word
