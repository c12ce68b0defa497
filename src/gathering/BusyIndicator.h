#pragma once

namespace gathering {

// Shows that work of unknown length goes on: the main window's progress bar as a busy indicator
// while a folder tree is scanned.
class BusyIndicator
{
public:
    virtual ~BusyIndicator() = default;
    // Busy from the first true until as many falls as trues came; then back at rest.
    virtual void setBusy(bool busy) = 0;
};

// Busy for its lifetime, on every way out; does nothing without an indicator.
class BusyScope final
{
public:
    explicit BusyScope(BusyIndicator *indicator)
        : m_indicator(indicator)
    {
        if (m_indicator)
            m_indicator->setBusy(true);
    }
    ~BusyScope()
    {
        if (m_indicator)
            m_indicator->setBusy(false);
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    BusyIndicator *m_indicator;
};

} // namespace gathering
