#include "cli/CsvSheetFile.h"

#include "servers/sheet/CsvWriter.h"

#include <QDir>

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
    const QByteArray bytes = m_chunk.toUtf8();
    m_chunk.resize(0);
    return m_file.write(bytes) == bytes.size();
}

bool CsvSheetFile::writeRow(qint64 row, const QStringList &cells)
{
    // Empty rows between; their padding comes later like every row's.
    for (; m_rows < row; ++m_rows)
        m_chunk += QLatin1String("\r\n");
    for (qsizetype c = 0; c < cells.size(); ++c) {
        if (c > 0)
            m_chunk += QLatin1Char(',');
        servers::sheet::appendCsvField(m_chunk, cells.at(c));
    }
    m_chunk += QLatin1String("\r\n");
    ++m_rows;
    m_width = std::max(m_width, cells.size());
    return m_chunk.size() < kChunk || flush();
}

bool CsvSheetFile::copyTo(QIODevice &out)
{
    if (!flush() || !m_file.flush() || !m_file.seek(0))
        return false;
    // Outside quotes a comma separates fields and a CR ends the row (CRs inside fields are
    // quoted); the commas a row lacks go before its CR.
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
        padded.resize(0);
        for (qint64 i = 0; i < got; ++i) {
            const char c = in.at(i);
            if (c == '"') {
                quoted = !quoted;
            } else if (!quoted && c == ',') {
                ++commas;
            } else if (!quoted && c == '\r') {
                if (m_width > commas + 1)
                    padded.append(QByteArray(m_width - 1 - commas, ','));
                commas = 0;
            }
            padded.append(c);
        }
        if (out.write(padded) != padded.size())
            return false;
    }
    return true;
}

} // namespace cli
