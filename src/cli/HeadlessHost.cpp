/*
 * Implements the windowless host. Rows come from the document list, options come from a set of
 * checked numbers, and progress is drawn as a text bar on a stream. offerOnly narrows the list to
 * a single row, and both rowText and setProgress map that row back onto the full list.
 */
#include "cli/HeadlessHost.h"

#include "platform/UpcomingDocuments.h"

#include <QByteArray>

#include <cmath>
#include <stdexcept>

namespace cli {

HeadlessHost::HeadlessHost(QStringList rows, QSet<int> checkedOptions, QString text1, std::FILE *progressOut)
    : m_rows(std::move(rows))
    , m_checked(std::move(checkedOptions))
    , m_text1(std::move(text1))
    , m_progressOut(progressOut)
{ }

QString HeadlessHost::rowText(int row) const
{
    if (row < 1 || row > rowCount())
        throw std::out_of_range("There is no document at that position of the list.");
    // With m_only set, the single row maps to the offered document; for example, m_only 3 reads
    // m_rows[2] whatever `row` is.
    const int index = m_only > 0 ? m_only - 1 : row - 1;
    m_current = m_rows.at(index);
    // The look-ahead list starts at the row just read, so upcoming hears of that document and the
    // ones after it.
    if (const int ahead = m_upcoming ? m_upcoming->lookAhead() : 0; ahead > 0)
        m_upcoming->expect(m_rows.mid(index, ahead));
    return m_current;
}

void HeadlessHost::setProgress(double value)
{
    if (!m_progressOut)
        return;
    if (m_only > 0)
        value = (m_only - 1 + value / 100.0) / static_cast<double>(m_rows.size()) * 100.0;
    if (value <= 0.0) {
        clearProgress();
        return;
    }
    constexpr int width = 40;
    const int filled = static_cast<int>(std::lround(value / 100.0 * width));
    QByteArray line = "\r[" + QByteArray(filled, '#') + QByteArray(width - filled, ' ') + "] ";
    line += QByteArray::number(std::lround(value)) + "% ";
    std::fputs(line.constData(), m_progressOut);
    std::fflush(m_progressOut);
    m_drawn = true;
}

void HeadlessHost::clearProgress()
{
    if (!m_progressOut || !m_drawn)
        return;
    // Carriage return, then the terminal erase-to-end-of-line sequence, wipes the bar in place.
    std::fputs("\r\033[K", m_progressOut);
    std::fflush(m_progressOut);
    m_drawn = false;
}

} // namespace cli
