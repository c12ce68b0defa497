/*
 * Exercises the late-bound automation layer through a small Counter server. A ClassRegistry maps
 * class names to factories, and createObject builds an object and records it as running. Calls,
 * reads and assignments on that object dispatch by member name through its static member table.
 * The tests check that class and member names match in any letter case, and how absent and surplus
 * arguments are handled. They also check that bad calls throw AutomationError with a description
 * naming the culprit, how Variant converts, and that the running table neither keeps objects alive
 * nor outlives Quit.
 */
#include "automation/AutomationError.h"
#include "automation/ClassRegistry.h"
#include "automation/Object.h"

#include <QtTest/QTest>

using namespace automation;

// Lets QTest data columns and QFETCH carry automation::Variant values.
Q_DECLARE_METATYPE(automation::Variant)

namespace {

// A small server: a default member, a method with optional arguments, a read/write property and Quit.
class Counter final : public DispatchObject
{
public:
    // Keeps the registry so that Quit can revoke this object from its running table.
    explicit Counter(ClassRegistry &registry)
        : m_registry(registry)
    { }
    QString typeName() const override { return QStringLiteral("Test.Counter"); }

private:
    const MemberTable &members() const override
    {
        // Built once and shared by every Counter. The empty name makes text the default member,
        // Add accepts one to two arguments, and Name exposes text with no setter, so assigning to
        // it fails.
        static const MemberTable table {
            method<&Counter::text>(QString()),
            method<&Counter::add>(QStringLiteral("Add"), 1, 2),
            property<&Counter::value, &Counter::setValue>(QStringLiteral("Value")),
            property<&Counter::text>(QStringLiteral("Name")),
            method<&Counter::quit>(QStringLiteral("Quit")),
        };
        return table;
    }
    QString text() const { return QStringLiteral("Counter"); }
    // Multiplies the first argument by the second, or by one when the second is absent or missing,
    // and adds the product to the stored value; from 0, Add(4, missing) gives 4, and Add(4, 3)
    // then gives 4 + 12 = 16.
    int add(const Arguments &args)
    {
        m_value += args.at(0).toInt() * (args.size() > 1 && !args.at(1).isMissing() ? args.at(1).toInt() : 1);
        return m_value;
    }
    int value() const { return m_value; }
    void setValue(const Variant &value) { m_value = value.toInt(); }
    void quit() { m_registry.revoke(this); }

    ClassRegistry &m_registry;
    int m_value = 0;
};

// Each call of the factory makes a fresh Counter bound to the registry that creates it.
ClassRegistry::Factory counterFactory()
{
    return [](ClassRegistry &registry) { return std::make_shared<Counter>(registry); };
}

// Returns the description of the AutomationError the call throws, or an empty string when it
// returns normally; other exception types pass through.
QString failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const AutomationError &error) {
        return error.description();
    }
    return QString();
}

} // namespace

class AutomationTest final : public QObject
{
    Q_OBJECT

private slots:
    void memberNames_matchInAnyLetterCase()
    {
        ClassRegistry registry;
        registry.registerClass(QStringLiteral("Test.Counter"), counterFactory());
        // Registered as "Test.Counter" but created as "TEST.counter", so class names also ignore
        // case.
        const ObjectPtr counter = registry.createObject(QStringLiteral("TEST.counter"));
        counter->call(QStringLiteral("add"), { Variant(2) });
        counter->call(QStringLiteral("ADD"), { Variant(3) });
        // 2 + 3 from the two Add calls, each without a second argument.
        QCOMPARE(counter->get(QStringLiteral("vAlUe")).toInt(), 5);
        QCOMPARE(counter->get(QString()).toString(), QStringLiteral("Counter"));
        // An object's text is its default member.
        QCOMPARE(Variant(counter).toString(), QStringLiteral("Counter"));
    }

    void missingArguments_countAsNotGiven()
    {
        ClassRegistry registry;
        registry.registerClass(QStringLiteral("Test.Counter"), counterFactory());
        const ObjectPtr counter = registry.createObject(QStringLiteral("Test.Counter"));
        counter->call(QStringLiteral("Add"), { Variant(4), Variant::missing() });
        QCOMPARE(counter->get(QStringLiteral("Value")).toInt(), 4);
        counter->call(QStringLiteral("Add"), { Variant(4), Variant(3) });
        QCOMPARE(counter->get(QStringLiteral("Value")).toInt(), 16);
        // Three arguments exceed Add's range of one to two, so the description must name both the
        // member and the allowed range.
        const QString tooMany = failureOf([&] { counter->call(QStringLiteral("Add"), { 1, 2, 3 }); });
        QVERIFY2(tooMany.contains(QLatin1String("\"Add\"")) && tooMany.contains(QLatin1String("1 to 2")),
            qPrintable(tooMany));
    }

    void badCalls_failWithDescriptionsThatNameThem()
    {
        ClassRegistry registry;
        registry.registerClass(QStringLiteral("Test.Counter"), counterFactory());
        const ObjectPtr counter = registry.createObject(QStringLiteral("Test.Counter"));
        QVERIFY(
            failureOf([&] { counter->call(QStringLiteral("Frobnicate")); }).contains(QLatin1String("\"Frobnicate\"")));
        QVERIFY(failureOf([&] {
            counter->put(QStringLiteral("Name"), Variant("x"));
        }).contains(QLatin1String("cannot be assigned")));
        QVERIFY(failureOf([&] { Variant("abc").toInt(); }).contains(QLatin1String("Type mismatch")));
        QVERIFY(failureOf([&] { Variant(3).toObject(); }).contains(QLatin1String("Object required")));
        QVERIFY(
            failureOf([&] { registry.createObject(QStringLiteral("No.Such")); }).contains(QLatin1String("No.Such")));
    }

    void variantConversions_followLateBindingRules_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<QString>("asText");
        // Per these rows, text converts to true for a true word or a nonzero number, so "TRUE" and
        // "-1" are true and "0" is false, while a bool reads back as the text "True".
        QTest::newRow("True word") << Variant("TRUE") << true << QStringLiteral("TRUE");
        QTest::newRow("minus one") << Variant("-1") << true << QStringLiteral("-1");
        QTest::newRow("zero text") << Variant("0") << false << QStringLiteral("0");
        QTest::newRow("bool") << Variant(true) << true << QStringLiteral("True");
        QTest::newRow("int16") << Variant(qint16(6)) << true << QStringLiteral("6");
        QTest::newRow("double") << Variant(0.5) << true << QStringLiteral("0.5");
    }
    void variantConversions_followLateBindingRules()
    {
        QFETCH(Variant, value);
        QFETCH(bool, asBool);
        QFETCH(QString, asText);
        QCOMPARE(value.toBool(), asBool);
        QCOMPARE(value.toString(), asText);
    }

    void runningTable_holdsWeakReferences()
    {
        ClassRegistry registry;
        registry.registerClass(QStringLiteral("Test.Counter"), counterFactory());
        // Created and released at once: never counts as running.
        registry.createObject(QStringLiteral("Test.Counter"));
        QCOMPARE(registry.runningCount(QStringLiteral("Test.Counter")), 0);
        QVERIFY(!failureOf([&] { registry.getObject(QStringLiteral("Test.Counter")); }).isEmpty());

        ObjectPtr held = registry.createObject(QStringLiteral("Test.Counter"));
        // The running entry is found in any letter case and yields the very object createObject
        // returned.
        QCOMPARE(registry.getObject(QStringLiteral("test.counter")), held);
        held.reset();
        QCOMPARE(registry.runningCount(QStringLiteral("Test.Counter")), 0);
    }

    void getObject_attachesToTheOldestUntilItQuits()
    {
        ClassRegistry registry;
        registry.registerClass(QStringLiteral("Test.Counter"), counterFactory());
        const ObjectPtr first = registry.createObject(QStringLiteral("Test.Counter"));
        const ObjectPtr second = registry.createObject(QStringLiteral("Test.Counter"));
        // Both are running, so getObject returns the one created first; once it quits the second
        // takes its place, and after that one quits too ("quit" in lowercase), the lookup fails.
        QCOMPARE(registry.getObject(QStringLiteral("Test.Counter")), first);
        first->call(QStringLiteral("Quit"));
        QCOMPARE(registry.getObject(QStringLiteral("Test.Counter")), second);
        second->call(QStringLiteral("quit"));
        QVERIFY(failureOf([&] {
            registry.getObject(QStringLiteral("Test.Counter"));
        }).contains(QLatin1String("No running instance")));
    }
};

QTEST_GUILESS_MAIN(AutomationTest)
#include "tst_automation.moc"
