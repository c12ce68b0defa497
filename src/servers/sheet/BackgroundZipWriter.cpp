#include "servers/sheet/BackgroundZipWriter.h"

#include "servers/sheet/ZipWriter.h"

#include <exception>

namespace servers::sheet {

namespace {
// Pieces of markup that may wait for the compressor.
constexpr size_t kMaxQueued = 4;
} // namespace

BackgroundZipWriter::BackgroundZipWriter(QIODevice &device)
    : m_zip(std::make_unique<ZipWriter>(device))
    , m_thread([this] { run(); })
{ }

BackgroundZipWriter::~BackgroundZipWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        m_tasks.clear();
    }
    m_changed.notify_all();
    m_thread.join();
}

bool BackgroundZipWriter::queue(Kind kind, QByteArray bytes)
{
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_failed || m_tasks.size() < kMaxQueued; });
        if (m_failed)
            return false;
        m_tasks.push_back({ kind, std::move(bytes) });
    }
    m_changed.notify_all();
    return true;
}

bool BackgroundZipWriter::beginEntry(const QByteArray &name)
{
    return queue(Kind::Begin, name);
}

bool BackgroundZipWriter::write(QByteArray bytes)
{
    return queue(Kind::Write, std::move(bytes));
}

QByteArray BackgroundZipWriter::takeSpareBuffer()
{
    const std::lock_guard lock(m_mutex);
    if (m_spare.empty())
        return QByteArray();
    QByteArray buffer = std::move(m_spare.back());
    m_spare.pop_back();
    return buffer;
}

bool BackgroundZipWriter::endEntry()
{
    return queue(Kind::End, QByteArray());
}

bool BackgroundZipWriter::finish()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_failed || (m_tasks.empty() && !m_busy); });
    // The thread is idle now and stays so until more is queued: the writer is ours.
    if (!m_failed && !m_zip->finish())
        m_failed = true;
    return !m_failed;
}

bool BackgroundZipWriter::failed() const
{
    const std::lock_guard lock(m_mutex);
    return m_failed;
}

QString BackgroundZipWriter::errorString() const
{
    // The writer's words are only settled once it failed: the thread then leaves it alone.
    const std::lock_guard lock(m_mutex);
    if (!m_failed)
        return QString();
    return m_thrown.isEmpty() ? m_zip->errorString() : m_thrown;
}

void BackgroundZipWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
        if (m_stop)
            return;
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_busy = true;
        lock.unlock();
        m_changed.notify_all(); // room in the queue
        bool done = false;
        QString thrown;
        // Nothing may leave a thread's function: running out of memory here fails the file instead.
        try {
            switch (task.kind) {
            case Kind::Begin: done = m_zip->beginEntry(task.bytes); break;
            case Kind::Write: done = m_zip->write(task.bytes); break;
            case Kind::End: done = m_zip->endEntry(); break;
            }
        } catch (const std::exception &error) {
            thrown = QStringLiteral("the compressor failed (%1)").arg(QString::fromLocal8Bit(error.what()));
        }
        lock.lock();
        if (!thrown.isEmpty())
            m_thrown = thrown;
        m_busy = false;
        if (task.kind == Kind::Write && m_spare.size() < kMaxQueued && task.bytes.isDetached()) {
            task.bytes.resize(0); // keeps the room
            m_spare.push_back(std::move(task.bytes));
        }
        if (!done) {
            m_failed = true;
            m_tasks.clear();
        }
        m_changed.notify_all();
    }
}

} // namespace servers::sheet
