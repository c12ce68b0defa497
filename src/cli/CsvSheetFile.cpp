#include "cli/CsvSheetFile.h"

#include "servers/sheet/CsvWriter.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {
constexpr qsizetype kChunk = 1 << 20;
} // namespace

CsvSheetFile::CsvSheetFile(const QString &folder)
    : m_file(QDir(folder).filePath(QStringLiteral(".paragrid-XXXXXX.csv")))
{ }

bool CsvSheetFile::open()
{
    return m_file.open();
}

bool CsvSheetFile::flush()
{
    const bool written = m_file.write(m_chunk) == m_chunk.size();
    m_chunk.resize(0); // keeps the capacity
    return written;
}

bool CsvSheetFile::writeRow(qint64 row, servers::sheet::Utf8Cells cells)
{
    // Empty rows between; their padding comes later like every row's.
    for (; m_rows < row; ++m_rows)
        m_chunk += "\r\n";
    for (size_t c = 0; c < cells.size(); ++c) {
        if (c > 0)
            m_chunk += ',';
        servers::sheet::appendCsvField(m_chunk, cells[c]);
    }
    m_chunk += "\r\n";
    ++m_rows;
    m_width = std::max(m_width, static_cast<qsizetype>(cells.size()));
    return m_chunk.size() < kChunk || flush();
}

bool CsvSheetFile::copyTo(QIODevice &out)
{
    if (!flush() || !m_file.flush() || !m_file.seek(0))
        return false;
    // Outside quotes a comma separates fields and a CR ends the row (CRs inside fields are
    // quoted); the commas a row lacks go before its CR. Only quotes, commas and CRs need a look:
    // the bytes between them are copied as runs.
    bool quoted = false;
    qsizetype commas = 0;
    QByteArray in(kChunk, Qt::Uninitialized);
    QByteArray padded;
    padded.reserve(kChunk * 2);
    for (;;) {
        const qint64 got = m_file.read(in.data(), kChunk);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        // A sheet one cell wide is never padded.
        if (m_width <= 1) {
            if (out.write(in.constData(), got) != got)
                return false;
            continue;
        }
        padded.resize(0);
        const char *run = in.constData();
        const char *const end = run + got;
        for (const char *p = run; p < end; ++p) {
            const char c = *p;
            if (c == '"') {
                quoted = !quoted;
            } else if (!quoted && c == ',') {
                ++commas;
            } else if (!quoted && c == '\r') {
                padded.append(run, p - run);
                run = p;
                if (m_width > commas + 1)
                    padded.append(m_width - 1 - commas, ',');
                commas = 0;
            }
        }
        padded.append(run, end - run);
        if (out.write(padded) != padded.size())
            return false;
    }
    return true;
}

bool CsvSheetFile::moveTo(const QString &path)
{
    if (m_width > 1 || !flush() || !m_file.flush())
        return false;
    const QByteArray target = QFile::encodeName(path);
    struct stat existing
    {
    };
    mode_t mode = 0;
    if (::lstat(target.constData(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode))
            return false;
        mode = existing.st_mode & 07777;
    } else if (errno == ENOENT) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    } else {
        return false;
    }
    // As a saved file: complete on disk before it takes the name.
    const int handle = m_file.handle();
    if (::fchmod(handle, mode) != 0 || ::fsync(handle) != 0
        || ::rename(QFile::encodeName(m_file.fileName()).constData(), target.constData()) != 0)
        return false;
    m_file.setAutoRemove(false);
    return true;
}

} // namespace cli
