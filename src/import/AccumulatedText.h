#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

namespace importing {

// The texts of many documents joined, held as UTF-8 in chunks of about a megabyte: half the
// memory of one UTF-16 string, and work on it (replacing the delimiter, writing the staging
// file) goes a chunk at a time, letting the event loop run in between. A surrogate pair split
// between two appends is joined again, as it would be in one string.
class AccumulatedText final
{
public:
    // Called between two chunks of long work.
    using Service = std::function<void()>;

    void append(QStringView text);
    bool isEmpty() const { return m_chunks.empty() && m_pendingHigh.isNull(); }
    // The whole text, as the chunks hold it (for tests and small texts).
    QByteArray toUtf8() const;
    void clear();

    // Replaces every non-overlapping occurrence of `delimiter` (scanned from the start, letter
    // case significant, across chunk boundaries) by `marker`. An empty delimiter changes nothing.
    void replace(const QString &delimiter, QChar marker, const Service &service = {});
    // Writes the UTF-8 text to `out`; false when a write fell short.
    bool writeTo(QIODevice &out, const Service &service = {}) const;

private:
    void appendUtf8(QByteArrayView bytes);
    void flushPending();

    std::vector<QByteArray> m_chunks;
    // A high surrogate at the end of the last append, waiting for its other half.
    QChar m_pendingHigh;
};

} // namespace importing
