/*
 * Provides the benchmark's clock readings, a host that serves a fixed list of rows and options,
 * and an event pump that times itself. Instant::now pairs a monotonic wall reading with this
 * thread's CPU time. TimingPump compares differences of such pairs to keep its longest gap and
 * longest service, taking the wall and CPU maxima separately.
 */
#include "BenchHost.h"

#include <QCoreApplication>

#include <algorithm>
#include <ctime>

namespace bench {

namespace {

std::int64_t nanoseconds(clockid_t clock)
{
    timespec value {};
    clock_gettime(clock, &value);
    return std::int64_t(value.tv_sec) * 1000000000 + value.tv_nsec;
}

void keepLonger(Instant &longest, const Instant &candidate)
{
    longest.wall = std::max(longest.wall, candidate.wall);
    longest.cpu = std::max(longest.cpu, candidate.cpu);
}

Instant between(const Instant &from, const Instant &to)
{
    return Instant { to.wall - from.wall, to.cpu - from.cpu };
}

} // namespace

Instant Instant::now()
{
    return Instant { nanoseconds(CLOCK_MONOTONIC), nanoseconds(CLOCK_THREAD_CPUTIME_ID) };
}

BenchHost::BenchHost(QStringList rows, QSet<int> checkedOptions, platform::UpcomingDocuments *upcoming)
    : m_rows(std::move(rows))
    , m_checked(std::move(checkedOptions))
    , m_upcoming(upcoming)
{ }

QString BenchHost::rowText(int row) const
{
    // Rows are 1-based. With a look-ahead of n > 0, up to n rows from this one on are passed to
    // expect first; mid clips at the list's end, so row 3 with n = 4 hands over indices 2 to 5.
    if (const int ahead = m_upcoming ? m_upcoming->lookAhead() : 0; ahead > 0)
        m_upcoming->expect(m_rows.mid(row - 1, ahead));
    return m_rows.at(row - 1);
}

void TimingPump::serviceOnce()
{
    const Instant begin = Instant::now();
    // The first gap is measured from m_lastEnd, so start() must run just before the first service;
    // otherwise the gap is taken from a zero Instant.
    keepLonger(m_longestGap, between(m_lastEnd, begin));
    QCoreApplication::processEvents();
    m_lastEnd = Instant::now();
    keepLonger(m_longestService, between(begin, m_lastEnd));
    ++m_services;
}

Instant TimingPump::sinceLastService() const
{
    return between(m_lastEnd, Instant::now());
}

} // namespace bench
