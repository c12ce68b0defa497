#pragma once

#include "gathering/BusyIndicator.h"

#include <QProgressBar>

namespace app {

// ProgressBar1: keeps the exact value it was given (0 to 100) and shows it rounded. A value
// outside the range is refused with an error, as the original control refused it. While a folder
// scan of unknown length runs it is a busy indicator, and then shows its value again.
class ExactProgressBar final : public QProgressBar, public gathering::BusyIndicator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExactProgressBar)

public:
    explicit ExactProgressBar(QWidget *parent = nullptr);

    double exactValue() const { return m_exactValue; }
    // Throws std::out_of_range for a value outside 0..100 (or not a number).
    void setExactValue(double value);

    void setBusy(bool busy) override;
    bool isBusy() const { return m_busyDepth > 0; }

private:
    double m_exactValue = 0.0;
    // Scans running at once (a second one may start from the event loop of the first).
    int m_busyDepth = 0;
};

} // namespace app
