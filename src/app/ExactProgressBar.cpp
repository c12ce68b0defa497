/*
 * A progress bar that stores the unrounded 0 to 100 value and shows it rounded. While any busy
 * period is open, it turns into a moving busy bar.
 */
#include "app/ExactProgressBar.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace app {

ExactProgressBar::ExactProgressBar(QWidget *parent)
    : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
}

void ExactProgressBar::setExactValue(double value)
{
    if (!std::isfinite(value) || value < 0.0 || value > 100.0)
        throw std::out_of_range(QStringLiteral("Invalid property value: the progress bar takes 0 to 100, not %1.")
                                    .arg(value)
                                    .toStdString());
    m_exactValue = value;
    setValue(static_cast<int>(std::lround(value)));
}

void ExactProgressBar::setBusy(bool busy)
{
    m_busyDepth = std::max(0, m_busyDepth + (busy ? 1 : -1));
    // Only a change of depth from 0 to 1, or from 1 to 0, switches the range. So busy, busy, not
    // busy leaves a depth of 1 and the bar still moving.
    if (m_busyDepth == (busy ? 1 : 0)) {
        // A range of 0 to 0 makes the bar move to and fro without a value.
        setRange(0, busy ? 0 : 100);
        setValue(static_cast<int>(std::lround(m_exactValue)));
    }
}

} // namespace app
