#pragma once

#include <QList>

namespace platform {

// The main window's window-wide pointer setting.
class WindowPointer
{
public:
    static constexpr int Default = 0; // every control shows its own pointer
    static constexpr int Hourglass = 11; // long work in progress
    static constexpr int Custom = 99; // the hand image from HAND-M.CUR

    virtual ~WindowPointer() = default;
    virtual int code() const = 0;
    virtual void setCode(int code) = 0;
};

// The pointer of a window that is not there: it only remembers its setting (the batch command).
class WindowlessPointer final : public WindowPointer
{
public:
    int code() const override { return m_code; }
    void setCode(int code) override { m_code = code; }

private:
    int m_code = Default;
};

// Sets the hourglass for its lifetime and the default pointer when it ends, on every way out.
class HourglassScope final
{
public:
    explicit HourglassScope(WindowPointer &pointer)
        : m_pointer(pointer)
    {
        m_pointer.setCode(WindowPointer::Hourglass);
    }
    ~HourglassScope() { m_pointer.setCode(WindowPointer::Default); }
    HourglassScope(const HourglassScope &) = delete;
    HourglassScope &operator=(const HourglassScope &) = delete;

private:
    WindowPointer &m_pointer;
};

} // namespace platform
