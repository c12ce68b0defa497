#pragma once

#include "platform/UpcomingDocuments.h"
#include "servers/word/reader/DocumentFile.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace servers::word {

// Reads the documents an import opens next on worker threads, while the import handles the one
// before. Documents.Open takes a document read here only when the file on disk is still the one
// that was read (same device, inode, size, modification and change time, and it still opens);
// otherwise it reads the file itself, so a document reads exactly as it would without this. A file
// changed in the last moments before it was read is not taken by its times (they may not move on
// the next change): it is read again when opened.
//
// The window holds at most lookAhead() documents and, of those read and not yet taken, about
// Limits::bytes of text (a read under way is finished even when it passes them).
//
//     auto readAhead = std::make_shared<servers::word::ReadAhead>(ReadAhead::workersForThisMachine());
//     servers::word::registerWordServer(registry, readAhead);
//     readAhead->expect({ next, afterNext });   // by the import's host, before each document
class ReadAhead final : public platform::UpcomingDocuments
{
public:
    struct Limits
    {
        int documents = 0; // 0: four per worker
        qint64 bytes = 64LL * 1024 * 1024;
    };

    // What a worker made of one document: its text, or the sentence its failure gives.
    struct Prepared
    {
        QString text;
        QString failure; // empty when the document was read
    };

    // workers: threads that read; with 0 nothing is read ahead.
    explicit ReadAhead(int workers);
    ReadAhead(int workers, Limits limits);
    // Drops the window and ends the workers.
    ~ReadAhead() override;
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // One worker per core this process may run on, beyond the first.
    static int workersForThisMachine();

    int lookAhead() const override;
    void expect(const QStringList &paths) override;
    void clear() override;

    // The document read ahead for path, if it was and the file is still the one read; it leaves the
    // window. Waits for a read of it under way, meanwhile reading small later ones itself (up to 256 KiB); one not
    // begun yet is dropped (the caller reads it).
    std::optional<Prepared> take(const QString &path);

    // Waits until nothing in the window is left to read or being read (as far as the limits allow).
    void waitUntilSettled();
    // The workers reading a document now.
    int busyWorkers() const;
    // The documents in the window that are read and not taken yet.
    int prepared() const;
    // How many documents take() has handed out.
    qint64 served() const { return m_served.load(std::memory_order_relaxed); }

private:
    enum class State { Pending, Reading, Done };
    struct Entry
    {
        QString path;
        State state = State::Pending;
        bool identified = false; // the file was read whole and did not change meanwhile
        FileIdentity identity;
        Prepared prepared;
        qint64 bytes = 0;
    };

    void work();
    // The next entry to read, or null; called with the lock held.
    std::shared_ptr<Entry> nextToRead();
    // Reads an entry nextToRead() gave, with the lock held on entry and again on return.
    void readClaimed(std::unique_lock<std::mutex> &lock, const std::shared_ptr<Entry> &entry);
    static void read(Entry &entry);

    const int m_lookAhead;
    const qint64 m_maxBytes;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Entry>> m_window; // in the order the documents are opened
    qint64 m_bytes = 0; // text held by finished entries in the window
    int m_busy = 0;
    bool m_ending = false;
    std::atomic<qint64> m_served = 0;
    std::vector<std::thread> m_workers;
};

} // namespace servers::word
