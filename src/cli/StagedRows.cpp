#include "cli/StagedRows.h"

#include "import/Staging.h"
#include "servers/sheet/DelimitedText.h"

namespace cli {

StagedRows::StagedRows(Format format, bool delimiterSpansLines, Sink sink)
    : m_format(std::move(format))
    , m_keepWhole(delimiterSpansLines)
    , m_sink(std::move(sink))
{ }

void StagedRows::add(const QString &text)
{
    if (text.isEmpty())
        return;
    QString joined = m_carry + text;
    m_carry.clear();
    // The second half of a CRLF whose first half ended the previous document.
    if (m_afterCarriageReturn && joined.startsWith(u'\n'))
        joined.remove(0, 1);
    m_afterCarriageReturn = false;
    if (joined.isEmpty())
        return;
    qsizetype cut = -1;
    if (!m_keepWhole) {
        for (qsizetype i = joined.size() - 1; i >= 0 && cut < 0; --i) {
            if (joined.at(i) == u'\n' || joined.at(i) == u'\r')
                cut = i + 1;
        }
    }
    if (cut < 0) {
        m_carry = std::move(joined);
        return;
    }
    m_afterCarriageReturn = joined.at(cut - 1) == u'\r';
    m_carry = joined.mid(cut);
    joined.truncate(cut);
    emitLines(joined);
}

void StagedRows::finish()
{
    QString rest = std::exchange(m_carry, QString());
    if (m_afterCarriageReturn && rest.startsWith(u'\n'))
        rest.remove(0, 1);
    m_afterCarriageReturn = false;
    if (!rest.isEmpty())
        emitLines(rest);
}

void StagedRows::emitLines(const QString &complete)
{
    const QByteArray utf8 = m_format(complete).toUtf8();
    // Only the staged file's very start may hold a byte order mark that is not text.
    m_nextRow += servers::sheet::forEachDelimitedRow(utf8, importing::kSplitMarker, m_nextRow, !m_started, m_sink);
    m_started = true;
}

} // namespace cli
