/*
 * Checks how a DispatchObject resolves members from a table shared by its class while each
 * instance keeps its own value. Lookups ignore letter case, and the empty name reaches the default
 * member. Every failure throws an AutomationError whose description names the member as
 * registered, together with the type name. The data-driven tests feed member names and flags
 * through QFETCH into call or put on a fresh Tally.
 */
#include "automation/AutomationError.h"
#include "automation/Object.h"

#include <QTest>

using namespace automation;

namespace {

// An object whose members come from its class's table; each object keeps its own state.
class Tally final : public DispatchObject
{
public:
    QString typeName() const override { return QStringLiteral("Tally"); }

    // The only per-object state: the getter, the setter and Add all read or write it, so two Tally
    // objects never share a count.
    int value = 0;

private:
    const MemberTable &members() const override
    {
        // Static, so one table serves every Tally. Own has a getter only, and Limit is built
        // directly with a null read slot and only a setter invoker, so reading it fails with "can
        // only be assigned to".
        static const MemberTable table {
            property<&Tally::getValue, &Tally::setValue>(QStringLiteral("Value")),
            method<&Tally::add>(QStringLiteral("Add"), 1, 1),
            property<&Tally::setOnly>(QStringLiteral("Own")),
            method<&Tally::fallback>(QString()),
            Member { QStringLiteral("Limit"), nullptr, &detail::callSetter<&Tally::setValue> },
        };
        return table;
    }
    int getValue() const { return value; }
    void setValue(const Variant &v) { value = v.toInt(); }
    // Exactly one argument is allowed, so a call with none fails with "expected 1, got 0".
    int add(const Arguments &args) { return value += args.at(0).toInt(); }
    QString setOnly() const { return QStringLiteral("own"); }
    QString fallback() const { return QStringLiteral("default"); }
};

} // namespace

class TestSharedMembers final : public QObject
{
    Q_OBJECT

private slots:
    void members_foundWithoutRegardToCase_data();
    void members_foundWithoutRegardToCase();
    void eachObject_ownState();
    void failures_nameTheMember_data();
    void failures_nameTheMember();
};

void TestSharedMembers::members_foundWithoutRegardToCase_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("expected");
    QTest::newRow("shared, as registered") << "Add"
                                           << "5";
    QTest::newRow("shared, other case") << "aDD"
                                        << "5";
    QTest::newRow("shared default member") << ""
                                           << "default";
    QTest::newRow("the object's own") << "OWN"
                                      << "own";
}

void TestSharedMembers::members_foundWithoutRegardToCase()
{
    QFETCH(QString, member);
    QFETCH(QString, expected);
    Tally tally;
    // Only Add, in any letter case, gets the argument 5, so from 0 it returns 5; the other members
    // are called with no arguments.
    const Arguments args
        = member.compare(QLatin1String("add"), Qt::CaseInsensitive) == 0 ? Arguments { 5 } : Arguments {};
    QCOMPARE(tally.call(member, args).toString(), expected);
}

void TestSharedMembers::eachObject_ownState()
{
    Tally first;
    Tally second;
    // Lowercase "value" still reaches the Value setter.
    first.put(QStringLiteral("value"), 3);
    second.call(QStringLiteral("Add"), { 4 });
    QCOMPARE(first.get(QStringLiteral("Value")).toInt(), 3);
    QCOMPARE(second.get(QStringLiteral("Value")).toInt(), 4);
}

void TestSharedMembers::failures_nameTheMember_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("assign");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown") << "Missing" << false << "Tally does not support the member \"Missing\".";
    // Looked up as "add" but reported as "Add", the name in the table.
    QTest::newRow("method assigned to") << "add" << true << "The member \"Add\" of Tally cannot be assigned to.";
    QTest::newRow("wrong argument count")
        << "Add" << false << "Wrong number of arguments for \"Add\" of Tally: expected 1, got 0.";
    QTest::newRow("property read with an argument")
        << "value?" << false << "Wrong number of arguments for \"Value\" of Tally: expected 0, got 1.";
    QTest::newRow("assign-only member read")
        << "LIMIT" << false << "The member \"Limit\" of Tally can only be assigned to.";
}

void TestSharedMembers::failures_nameTheMember()
{
    QFETCH(QString, member);
    QFETCH(bool, assign);
    QFETCH(QString, message);
    Tally tally;
    try {
        // A trailing "?" passes one argument.
        const bool withArgument = member.endsWith(u'?');
        member.chop(withArgument ? 1 : 0);
        if (assign)
            tally.put(member, 1);
        else
            tally.call(member, withArgument ? Arguments { 1 } : Arguments {});
        // Reached only when no exception was thrown.
        QFAIL("no failure");
    } catch (const AutomationError &error) {
        QCOMPARE(error.description(), message);
    }
}

QTEST_GUILESS_MAIN(TestSharedMembers)
#include "tst_shared_members.moc"
