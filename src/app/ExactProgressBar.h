#pragma once

#include <QProgressBar>

namespace app {

// ProgressBar1: keeps the exact value it was given (0 to 100) and shows it rounded. A value
// outside the range is refused with an error, as the original control refused it.
class ExactProgressBar final : public QProgressBar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExactProgressBar)

public:
    explicit ExactProgressBar(QWidget *parent = nullptr);

    double exactValue() const { return m_exactValue; }
    // Throws std::out_of_range for a value outside 0..100 (or not a number).
    void setExactValue(double value);

private:
    double m_exactValue = 0.0;
};

} // namespace app
