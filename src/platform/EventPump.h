#pragma once

#include <functional>
#include <memory>

namespace platform {

// How long work yields to the event loop, and learns that the main window has closed.
class EventPump
{
public:
    virtual ~EventPump() = default;
    // Services the event loop once: pending input and paint events are handled.
    virtual void serviceOnce() = 0;
    // True once the main window has closed: long work stops at its next step, without boxes.
    virtual bool stopRequested() const = 0;
};

// QCoreApplication::processEvents, with a stop flag that the window's close sets.
class QtEventPump final : public EventPump
{
public:
    void serviceOnce() override;
    bool stopRequested() const override { return *m_stop; }
    void requestStop() { *m_stop = true; }

private:
    std::shared_ptr<bool> m_stop = std::make_shared<bool>(false);
};

// Counts services and never stops unless told; for tests and headless runs.
class CountingEventPump final : public EventPump
{
public:
    void serviceOnce() override
    {
        ++services;
        if (onService)
            onService();
    }
    bool stopRequested() const override { return stop; }

    int services = 0;
    bool stop = false;
    std::function<void()> onService;
};

} // namespace platform
