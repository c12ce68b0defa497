/*
 * Wraps each numbered statement of a handler in a catch: run turns an AutomationError, a bad_alloc
 * or another std::exception into a warning box through report and returns false, so the handler
 * can go on with its next statement. test routes a condition through run. Both run and report
 * first ask the optional event pump whether the handler must stop.
 */
#include "platform/StatementGuard.h"

#include "automation/AutomationError.h"
#include "platform/EventPump.h"

#include <exception>
#include <new>

namespace platform {

QString errorBoxText(const QString &description, const QString &handlerName, int statement)
{
    return description + QStringLiteral("\r\n") + QStringLiteral("in Gridfold11/7/2013.Form1.") + handlerName
        + QStringLiteral(" ") + QStringLiteral("at line ") + QString::number(statement) + QStringLiteral("\r\r")
        + QStringLiteral("Please email screenshot of this message to ") + QLatin1String(kSupportAddress);
}

StatementGuard::StatementGuard(Prompts &prompts, QString handlerName, const EventPump *pump)
    : m_prompts(prompts)
    , m_handlerName(std::move(handlerName))
    , m_pump(pump)
{ }

bool StatementGuard::stopped() const
{
    // Without a pump the guard never stops.
    return m_pump && m_pump->stopRequested();
}

bool StatementGuard::run(int statement, const std::function<void()> &body)
{
    if (stopped())
        return false;
    try {
        body();
        return true;
    } catch (const automation::AutomationError &error) {
        report(statement, error.description());
    } catch (const std::bad_alloc &) {
        report(statement, QStringLiteral("Out of memory."));
    } catch (const std::exception &error) {
        report(statement, QString::fromUtf8(error.what()));
    }
    return false;
}

bool StatementGuard::test(int statement, const std::function<bool()> &condition)
{
    // Stays false when run skips the condition or the condition throws.
    bool result = false;
    run(statement, [&] { result = condition(); });
    return result;
}

void StatementGuard::report(int statement, const QString &description)
{
    // A stop that came while the statement ran also suppresses the box.
    if (stopped())
        return;
    m_prompts.messageBox(errorBoxText(description, m_handlerName, statement), Prompts::Buttons::Ok,
        Prompts::Icon::Warning, QStringLiteral("Application Error"));
}

} // namespace platform
