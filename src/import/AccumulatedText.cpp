#include "import/AccumulatedText.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace importing {

namespace {

// Large enough that a text of many documents is a few dozen chunks, small enough that one
// chunk's work keeps the event loop waiting only a few milliseconds.
constexpr qsizetype kChunkBytes = qsizetype(1) << 20;

} // namespace

void AccumulatedText::append(QStringView text)
{
    if (text.isEmpty())
        return;
    QString joined;
    if (!m_pendingHigh.isNull()) {
        joined.reserve(text.size() + 1);
        joined.append(m_pendingHigh).append(text);
        m_pendingHigh = QChar();
        text = joined;
    }
    if (text.back().isHighSurrogate()) {
        m_pendingHigh = text.back();
        text.chop(1);
    }
    appendUtf8(text.toUtf8());
}

void AccumulatedText::appendUtf8(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_chunks.empty() || m_chunks.back().size() + bytes.size() > kChunkBytes) {
        m_chunks.emplace_back();
        m_chunks.back().reserve(std::max(kChunkBytes, bytes.size()));
    }
    m_chunks.back().append(bytes);
}

void AccumulatedText::flushPending()
{
    if (m_pendingHigh.isNull())
        return;
    // Alone at the end it is written as a lone surrogate always was: as '?'.
    appendUtf8(QString(m_pendingHigh).toUtf8());
    m_pendingHigh = QChar();
}

QByteArray AccumulatedText::toUtf8() const
{
    QByteArray all;
    for (const QByteArray &chunk : m_chunks)
        all.append(chunk);
    if (!m_pendingHigh.isNull())
        all.append(QString(m_pendingHigh).toUtf8());
    return all;
}

void AccumulatedText::clear()
{
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_pendingHigh = QChar();
}

void AccumulatedText::replace(const QString &delimiter, QChar marker, const Service &service)
{
    flushPending();
    // A delimiter that is not whole characters cannot stand in UTF-8 text; the text cannot hold
    // its lone surrogates either (they were written as '?'), so nothing would match.
    if (delimiter.isEmpty() || !delimiter.isValidUtf16())
        return;
    const QByteArray needle = delimiter.toUtf8();
    const QByteArray replacement = QString(marker).toUtf8();
    // The chunks are scanned as one text: the last bytes of a chunk that may begin an occurrence
    // wait for the next chunk.
    std::vector<QByteArray> result;
    QByteArray carried;
    for (size_t i = 0; i < m_chunks.size(); ++i) {
        QByteArray text = carried.isEmpty() ? std::move(m_chunks[i]) : carried + m_chunks[i];
        m_chunks[i] = QByteArray();
        carried.clear();
        QByteArray out;
        out.reserve(text.size() + text.size() / 8);
        qsizetype at = 0;
        for (qsizetype hit = text.indexOf(needle, at); hit >= 0; hit = text.indexOf(needle, at)) {
            out.append(QByteArrayView(text).sliced(at, hit - at)).append(replacement);
            at = hit + needle.size();
        }
        const bool last = i + 1 == m_chunks.size();
        const qsizetype keep = last ? 0 : std::min(needle.size() - 1, text.size() - at);
        out.append(QByteArrayView(text).sliced(at, text.size() - at - keep));
        carried = text.right(keep);
        result.push_back(std::move(out));
        if (service && !last)
            service();
    }
    m_chunks = std::move(result);
}

bool AccumulatedText::writeTo(QIODevice &out, const Service &service) const
{
    bool written = true;
    for (size_t i = 0; written && i < m_chunks.size(); ++i) {
        written = out.write(m_chunks[i]) == m_chunks[i].size();
        if (service && i + 1 < m_chunks.size())
            service();
    }
    if (written && !m_pendingHigh.isNull())
        written = out.write("?") == 1;
    return written;
}

} // namespace importing
