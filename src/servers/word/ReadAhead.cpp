#include "servers/word/ReadAhead.h"

#include "servers/word/content/ContentText.h"
#include "servers/word/reader/FileReader.h"

#include <QFileInfo>

#include <algorithm>
#include <ctime>
#include <sched.h>

namespace servers::word {

namespace {

// A worker keeps its file buffer from one document to the next, unless a large document made it
// larger than documents usually are.
constexpr qsizetype kKeptBufferBytes = 8 * 1024 * 1024;
constexpr int kMaxWorkers = 8;
// File times move in clock ticks: a file changed again within the tick of its last change keeps its
// times. Only a file whose last change is older than this is taken as unchanged by its times.
constexpr qint64 kSettledNs = 50'000'000;
// The caller of take() reads a later document itself while a worker finishes the one it waits for,
// but only a file this small: the caller may be a window's event loop, which must not wait long.
constexpr qint64 kHelpFileBytes = 256 * 1024;

qint64 nowNs()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<qint64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace

ReadAhead::ReadAhead(int workers)
    : ReadAhead(workers, Limits {})
{ }

ReadAhead::ReadAhead(int workers, Limits limits)
    : m_lookAhead(limits.documents > 0 ? limits.documents : 4 * std::max(workers, 1))
    , m_maxBytes(limits.bytes)
{
    for (int i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { work(); });
}

ReadAhead::~ReadAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
        m_window.clear();
    }
    m_changed.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
}

int ReadAhead::workersForThisMachine()
{
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    cpu_set_t set;
    // The cores this process may run on: fewer than the machine has when it was started with a mask.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        cores = CPU_COUNT(&set);
    return std::clamp(cores - 1, 0, kMaxWorkers);
}

int ReadAhead::lookAhead() const
{
    return m_workers.empty() ? 0 : m_lookAhead;
}

void ReadAhead::expect(const QStringList &paths)
{
    if (m_workers.empty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        std::deque<std::shared_ptr<Entry>> window;
        const qsizetype count = std::min<qsizetype>(paths.size(), m_lookAhead);
        for (qsizetype i = 0; i < count; ++i) {
            // A document already in the window keeps what was read of it; the same path listed twice
            // is two entries.
            const auto found = std::find_if(m_window.begin(), m_window.end(),
                [&](const std::shared_ptr<Entry> &entry) { return entry && entry->path == paths.at(i); });
            if (found != m_window.end()) {
                window.push_back(std::move(*found));
                continue;
            }
            auto entry = std::make_shared<Entry>();
            entry->path = paths.at(i);
            window.push_back(std::move(entry));
        }
        for (const std::shared_ptr<Entry> &dropped : m_window) {
            if (dropped && dropped->state == State::Done)
                m_bytes -= dropped->bytes;
        }
        m_window = std::move(window);
    }
    m_changed.notify_all();
}

void ReadAhead::clear()
{
    std::unique_lock lock(m_mutex);
    m_window.clear();
    m_bytes = 0;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_busy == 0; });
}

std::optional<ReadAhead::Prepared> ReadAhead::take(const QString &path)
{
    std::shared_ptr<Entry> entry;
    {
        std::unique_lock lock(m_mutex);
        const auto found = std::find_if(
            m_window.begin(), m_window.end(), [&](const std::shared_ptr<Entry> &e) { return e->path == path; });
        if (found == m_window.end())
            return std::nullopt;
        entry = *found;
        // Not begun: reading it here is as quick as waiting for a worker to.
        if (entry->state == State::Pending) {
            m_window.erase(found);
            return std::nullopt;
        }
        while (entry->state != State::Done) {
            const std::shared_ptr<Entry> later = nextToRead();
            if (!later || QFileInfo(later->path).size() > kHelpFileBytes) {
                m_changed.wait(lock, [&] { return entry->state == State::Done; });
                break;
            }
            readClaimed(lock, later);
        }
        const auto held = std::find(m_window.begin(), m_window.end(), entry);
        if (held != m_window.end()) {
            m_window.erase(held);
            m_bytes -= entry->bytes;
        }
    }
    m_changed.notify_all();
    if (!entry->identified)
        return std::nullopt;
    // Whatever happened to the file since it was read (changed, replaced, removed, made unreadable)
    // shows here, and the caller then reads it as it is now.
    DocumentFile now;
    if (!now.open(path) || now.identity() != entry->identity)
        return std::nullopt;
    m_served.fetch_add(1, std::memory_order_relaxed);
    return std::move(entry->prepared);
}

void ReadAhead::waitUntilSettled()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_busy == 0 && !nextToRead(); });
}

int ReadAhead::busyWorkers() const
{
    const std::lock_guard lock(m_mutex);
    return m_busy;
}

int ReadAhead::prepared() const
{
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_window.begin(), m_window.end(),
        [](const std::shared_ptr<Entry> &entry) { return entry->state == State::Done; }));
}

std::shared_ptr<ReadAhead::Entry> ReadAhead::nextToRead()
{
    if (m_bytes >= m_maxBytes)
        return nullptr;
    const auto pending = std::find_if(m_window.begin(), m_window.end(),
        [](const std::shared_ptr<Entry> &entry) { return entry->state == State::Pending; });
    return pending == m_window.end() ? nullptr : *pending;
}

void ReadAhead::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        std::shared_ptr<Entry> entry;
        m_changed.wait(lock, [&] { return m_ending || (entry = nextToRead()) != nullptr; });
        if (m_ending)
            return;
        readClaimed(lock, entry);
    }
}

void ReadAhead::readClaimed(std::unique_lock<std::mutex> &lock, const std::shared_ptr<Entry> &entry)
{
    entry->state = State::Reading;
    ++m_busy;
    lock.unlock();
    try {
        read(*entry);
    } catch (...) {
        // Left unread (out of memory, say): Documents.Open reads it and reports what happens.
        entry->identified = false;
    }
    lock.lock();
    entry->state = State::Done;
    --m_busy;
    if (std::find(m_window.begin(), m_window.end(), entry) != m_window.end())
        m_bytes += entry->bytes;
    m_changed.notify_all();
}

void ReadAhead::read(Entry &entry)
{
    thread_local QByteArray buffer;
    DocumentFile file;
    if (!file.open(entry.path) || !file.readAll(buffer))
        return; // read where it is opened, which reports why it cannot be
    FileIdentity after;
    const bool unchanged = file.currentIdentity(after) && after == file.identity()
        && std::max(after.modifiedNs, after.changedNs) < nowNs() - kSettledNs;
    // Packages, compound files and RTF read from their own bytes alone. Whatever else (text, web
    // pages that take pictures from files beside them, ...) is read when it is opened.
    const DocumentFormat format = sniffFormat(buffer);
    if (unchanged && format != DocumentFormat::Text) {
        // The text is all Documents.Open keeps; pictures are read again by Selection.Copy.
        const ReadOptions options {
            .pictures = false, .fileName = entry.path, .folder = QFileInfo(entry.path).absolutePath()
        };
        const ReadResult result = readDocumentBytes(buffer, options);
        entry.identity = file.identity();
        entry.identified = true;
        if (result)
            entry.prepared.text = documentText(result.content);
        else
            entry.prepared.failure = describeReadFailure(entry.path, result);
        entry.bytes = 2 * (entry.prepared.text.size() + entry.prepared.failure.size());
    }
    if (buffer.capacity() > kKeptBufferBytes)
        buffer = QByteArray();
}

} // namespace servers::word
