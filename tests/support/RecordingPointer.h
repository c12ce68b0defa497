/*
 * Keeps the latest pointer code in current and appends every code set to history, so tests can
 * check the sequence.
 */
#pragma once

#include "platform/WindowPointer.h"
#include <QList>

namespace platform {

// Remembers every setting; for tests.
class RecordingPointer final : public WindowPointer
{
public:
    int code() const override { return current; }
    void setCode(int code) override
    {
        current = code;
        history.append(code);
    }

    int current = Default;
    QList<int> history;
};

} // namespace platform
