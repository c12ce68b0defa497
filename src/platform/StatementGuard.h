#pragma once

#include "platform/Prompts.h"

#include <QString>

#include <functional>

namespace platform {

class EventPump;

// The support address printed in every error box.
inline constexpr const char *kSupportAddress = "support@paragrid.app";

// The error box text for a failure in one numbered statement of a guarded handler.
QString errorBoxText(const QString &description, const QString &handlerName, int statement);

// Runs the numbered statements of one guarded handler. A failing statement shows the error box
// (warning icon, OK, "Application Error") and the handler goes on with its next statement. Once the
// main window has closed, statements no longer run and no box is shown.
//
//     StatementGuard guard(prompts, "PushButton6_Click", &pump);
//     guard.run(100, [&] { list.clear(); });
class StatementGuard final
{
public:
    StatementGuard(Prompts &prompts, QString handlerName, const EventPump *pump = nullptr);

    // Runs the statement; returns true when it completed without a failure.
    bool run(int statement, const std::function<void()> &body);
    // Like run, for a condition: a failing condition counts as false.
    bool test(int statement, const std::function<bool()> &condition);
    // True when the main window has closed and the handler must stop.
    bool stopped() const;

    // Shows the error box for a failure caught elsewhere.
    void report(int statement, const QString &description);

private:
    Prompts &m_prompts;
    QString m_handlerName;
    const EventPump *m_pump;
};

} // namespace platform
