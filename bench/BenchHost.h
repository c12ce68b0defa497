#pragma once

#include "import/ImportHost.h"
#include "platform/EventPump.h"
#include "platform/UpcomingDocuments.h"
#include "platform/WindowPointer.h"

#include <QSet>
#include <QStringList>

#include <cstdint>

namespace bench {

// Wall clock and this thread's CPU time, in nanoseconds. On a shared machine the wall clock
// includes other programs' turns; the CPU time does not.
struct Instant
{
    std::int64_t wall = 0;
    std::int64_t cpu = 0;
    static Instant now();
};

// The main window's controls for a benchmark: a fixed document list and options.
class BenchHost final : public importing::ImportHost
{
public:
    // upcoming, when given, hears of the rows from the one the run takes on, as the window's does.
    BenchHost(QStringList rows, QSet<int> checkedOptions, platform::UpcomingDocuments *upcoming);

    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    QString rowText(int row) const override;
    bool isOptionChecked(int number) const override { return m_checked.contains(number); }
    QString text1() const override { return QString(); }
    void setProgress(double value) override { m_progress = value; }

private:
    QStringList m_rows;
    QSet<int> m_checked;
    platform::UpcomingDocuments *m_upcoming;
    double m_progress = 0.0;
};

// Services the event loop like the program does and notes how long it went unserviced: between
// two services (the import's own work) and inside one (paints and other events).
class TimingPump final : public platform::EventPump
{
public:
    void start() { m_lastEnd = Instant::now(); }
    void serviceOnce() override;
    bool stopRequested() const override { return false; }

    int services() const { return m_services; }
    // Longest time between the end of one service and the start of the next.
    const Instant &longestGap() const { return m_longestGap; }
    // The longest time one service took.
    const Instant &longestService() const { return m_longestService; }
    // The time since the last service ended (the work after the last document).
    Instant sinceLastService() const;

private:
    Instant m_lastEnd;
    Instant m_longestGap;
    Instant m_longestService;
    int m_services = 0;
};

} // namespace bench
