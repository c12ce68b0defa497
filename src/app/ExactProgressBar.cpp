#include "app/ExactProgressBar.h"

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

} // namespace app
