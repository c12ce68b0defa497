#include "automation/AutomationError.h"
#include "automation/Object.h"

#include <QTest>

using namespace automation;

namespace {

// An object whose members come from a per-class table, beside one registered on the object.
class Tally final : public DispatchObject
{
public:
    Tally()
    {
        useSharedMembers(table());
        addProperty(QStringLiteral("Own"), [](const Arguments &) { return Variant(QStringLiteral("own")); });
    }
    QString typeName() const override { return QStringLiteral("Tally"); }

    int value = 0;

private:
    static Tally &of(DispatchObject &self) { return static_cast<Tally &>(self); }
    static const SharedMembers &table()
    {
        static const SharedMembers members {
            { QStringLiteral("Value"), [](DispatchObject &self, const Arguments &) { return Variant(of(self).value); },
                [](DispatchObject &self, const Arguments &, const Variant &v) { of(self).value = v.toInt(); } },
            { QStringLiteral("Add"),
                [](DispatchObject &self, const Arguments &args) {
                    of(self).expectArguments(QStringLiteral("Add"), args, 1, 1);
                    of(self).value += args.at(0).toInt();
                    return Variant(of(self).value);
                } },
            { QString(), [](DispatchObject &, const Arguments &) { return Variant(QStringLiteral("default")); } },
        };
        return members;
    }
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
    const Arguments args
        = member.compare(QLatin1String("add"), Qt::CaseInsensitive) == 0 ? Arguments { 5 } : Arguments {};
    QCOMPARE(tally.call(member, args).toString(), expected);
}

void TestSharedMembers::eachObject_ownState()
{
    Tally first;
    Tally second;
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
    QTest::newRow("method assigned to") << "add" << true << "The member \"Add\" of Tally cannot be assigned to.";
    QTest::newRow("wrong argument count")
        << "Add" << false << "Wrong number of arguments for \"Add\" of Tally: expected 1, got 0.";
}

void TestSharedMembers::failures_nameTheMember()
{
    QFETCH(QString, member);
    QFETCH(bool, assign);
    QFETCH(QString, message);
    Tally tally;
    try {
        if (assign)
            tally.put(member, 1);
        else
            tally.call(member);
        QFAIL("no failure");
    } catch (const AutomationError &error) {
        QCOMPARE(error.description(), message);
    }
}

QTEST_GUILESS_MAIN(TestSharedMembers)
#include "tst_shared_members.moc"
