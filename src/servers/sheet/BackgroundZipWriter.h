#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QIODevice;

namespace servers::sheet {

class ZipWriter;

// A ZipWriter that compresses on a thread of its own, so that making the next markup and
// compressing the last overlap. Calls only queue the work (at most a few pieces wait, so memory
// stays bounded; a full queue makes the caller wait). A failure shows in the calls after it and
// in finish(), which waits for everything queued. Until the writer is destroyed or finished, the
// device belongs to its thread.
//
//     BackgroundZipWriter zip(file);
//     zip.beginEntry("a.xml");
//     zip.write(std::move(markup));
//     zip.endEntry();
//     if (!zip.finish()) report(zip.errorString());
class BackgroundZipWriter final
{
public:
    explicit BackgroundZipWriter(QIODevice &device);
    // Drops the work still queued and ends the thread.
    ~BackgroundZipWriter();
    BackgroundZipWriter(const BackgroundZipWriter &) = delete;
    BackgroundZipWriter &operator=(const BackgroundZipWriter &) = delete;

    bool beginEntry(const QByteArray &name);
    bool write(QByteArray bytes);
    // An empty buffer with the room of one written before, when there is one: writing the next
    // piece into it spares fresh memory (and its page faults) for every piece.
    QByteArray takeSpareBuffer();
    bool endEntry();
    // Writes the central directory once the queued work is done. False when anything failed.
    bool finish();

    bool failed() const;
    // What failed, in words; empty when nothing did.
    QString errorString() const;

private:
    enum class Kind { Begin, Write, End };
    struct Task
    {
        Kind kind;
        QByteArray bytes;
    };

    bool queue(Kind kind, QByteArray bytes);
    void run();

    std::unique_ptr<ZipWriter> m_zip;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Task> m_tasks;
    std::vector<QByteArray> m_spare;
    bool m_busy = false; // the thread works on a task taken off the queue
    bool m_stop = false;
    bool m_failed = false;
    QString m_thrown; // what an exception in the thread said
    std::thread m_thread;
};

} // namespace servers::sheet
