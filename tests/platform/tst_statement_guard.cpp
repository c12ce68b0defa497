/*
 * Checks StatementGuard, which runs each numbered statement of a handler and turns a thrown
 * exception into one warning box naming the handler and the statement number. The handler then
 * goes on with its later statements. run returns false when its statement throws, and test returns
 * false when its condition throws. Once the event pump's stop flag is set, later statements are
 * skipped and no box is shown.
 */
#include "automation/AutomationError.h"
#include "platform/EventPump.h"
#include "platform/StatementGuard.h"
#include "support/ScriptedPrompts.h"

#include <QtTest/QTest>

#include <stdexcept>

using platform::ScriptedPrompts;
using platform::StatementGuard;

class StatementGuardTest final : public QObject
{
    Q_OBJECT

private slots:
    void failure_showsTheExactErrorBox()
    {
        ScriptedPrompts prompts;
        StatementGuard guard(prompts, QStringLiteral("PushButton2_Click"));
        QVERIFY(!guard.run(120, [] { throw automation::AutomationError(QStringLiteral("File not found")); }));
        QCOMPARE(prompts.messages().size(), 1);
        const ScriptedPrompts::Record box = prompts.messages().first();
        QCOMPARE(box.text,
            QStringLiteral("File not found\r\nin Gridfold11/7/2013.Form1.PushButton2_Click at line 120\r\r"
                           "Please email screenshot of this message to support@paragrid.app"));
        QCOMPARE(box.title, QStringLiteral("Application Error"));
        QCOMPARE(box.icon, platform::Prompts::Icon::Warning);
        QCOMPARE(box.buttons, platform::Prompts::Buttons::Ok);
    }

    void handler_goesOnAfterAFailure()
    {
        ScriptedPrompts prompts;
        StatementGuard guard(prompts, QStringLiteral("PushButton6_Click"));
        QStringList ran;
        // The throw at 100 does not stop statement 102 from running.
        guard.run(100, [&] {
            ran << QStringLiteral("100");
            throw std::runtime_error("first");
        });
        guard.run(102, [&] { ran << QStringLiteral("102"); });
        // A condition that throws counts as false, and the what() text of a standard exception
        // opens the box.
        const bool condition = guard.test(104, []() -> bool { throw std::out_of_range("bad index"); });
        QCOMPARE(ran, (QStringList { QStringLiteral("100"), QStringLiteral("102") }));
        QVERIFY(!condition);
        QCOMPARE(prompts.messages().size(), 2);
        QVERIFY(prompts.messages().at(1).text.startsWith(QLatin1String("bad index\r\n")));
        QVERIFY(prompts.messages().at(1).text.contains(QLatin1String("at line 104")));
    }

    void closedWindow_stopsStatementsAndBoxes()
    {
        ScriptedPrompts prompts;
        platform::CountingEventPump pump;
        StatementGuard guard(prompts, QStringLiteral("PushButton4_Click"), &pump);
        int ran = 0;
        guard.run(100, [&] {
            ++ran;
            // Setting stop inside the statement suppresses the box for its own exception and skips
            // statement 102.
            pump.stop = true;
            throw std::runtime_error("after close");
        });
        guard.run(102, [&] { ++ran; });
        QCOMPARE(ran, 1);
        QVERIFY(prompts.messages().isEmpty());
        QVERIFY(guard.stopped());
    }
};

QTEST_GUILESS_MAIN(StatementGuardTest)
#include "tst_statement_guard.moc"
