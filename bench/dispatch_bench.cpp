// The cost of one member call through the automation layer, against the same read made as a
// direct C++ call. Each loop is a function of its own, so callgrind gives its instructions:
//
//     valgrind --tool=callgrind --callgrind-out-file=dispatch.out bench/dispatch-bench 100000
//     callgrind_annotate --inclusive=yes dispatch.out | grep -E 'lateBound|direct'
//
// and divided by the count, the instructions per call. Without valgrind it prints nanoseconds.
//
//     dispatch-bench [calls]      (default 1000000)

#include "automation/ClassRegistry.h"
#include "automation/Object.h"
#include "servers/sheet/RangeObject.h"
#include "servers/sheet/SheetServer.h"
#include "servers/sheet/Worksheet.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// A two-member class shaped like the word server's Range: the default member, then Text.
class Probe final : public automation::DispatchObject
{
public:
    explicit Probe(QString text)
        : m_text(std::move(text))
    { }
    QString typeName() const override { return QStringLiteral("Range"); }
    Q_NEVER_INLINE QString text() const { return m_text; }

private:
    const automation::MemberTable &members() const override
    {
        static const automation::MemberTable table { automation::property<&Probe::text>(QString()),
            automation::property<&Probe::text>(QStringLiteral("Text")) };
        return table;
    }

    QString m_text;
};

// The loops. Each sums the lengths so that no call can be left out.

Q_NEVER_INLINE qsizetype lateBoundProbeText(automation::Object &range, int calls)
{
    qsizetype total = 0;
    for (int i = 0; i < calls; ++i)
        total += range.get(QStringLiteral("Text")).toString().size();
    return total;
}

Q_NEVER_INLINE qsizetype directProbeText(const Probe &range, int calls)
{
    qsizetype total = 0;
    for (int i = 0; i < calls; ++i)
        total += range.text().size();
    return total;
}

Q_NEVER_INLINE qsizetype lateBoundSheetText(automation::Object &range, int calls)
{
    qsizetype total = 0;
    for (int i = 0; i < calls; ++i)
        total += range.get(QStringLiteral("Text")).toString().size();
    return total;
}

Q_NEVER_INLINE qsizetype directSheetText(const servers::sheet::Worksheet &sheet, int row, int column, int calls)
{
    qsizetype total = 0;
    for (int i = 0; i < calls; ++i)
        total += sheet.cell(row, column).size();
    return total;
}

template<class Loop> void report(const char *name, int calls, Loop loop)
{
    QElapsedTimer timer;
    timer.start();
    const qsizetype total = loop();
    const double ns = static_cast<double>(timer.nsecsElapsed()) / calls;
    std::printf("%-22s %8.1f ns/call (%lld characters)\n", name, ns, static_cast<long long>(total));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int calls = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;

    Probe probe(QStringLiteral("The text of a whole document."));

    automation::ClassRegistry registry;
    servers::sheet::registerSheetServer(registry);
    const automation::ObjectPtr excel = registry.createObject(QStringLiteral("Excel.Application"));
    excel->get(QStringLiteral("Workbooks")).toObject()->call(QStringLiteral("Add"));
    const automation::ObjectPtr range = excel->get(QStringLiteral("ActiveSheet"))
                                            .toObject()
                                            ->get(QStringLiteral("Range"), { QStringLiteral("B2") })
                                            .toObject();
    range->put(QStringLiteral("Value"), QStringLiteral("A cell's text"));
    const auto &cell = dynamic_cast<const servers::sheet::RangeObject &>(*range);

    report("late-bound Probe.Text", calls, [&] { return lateBoundProbeText(probe, calls); });
    report("direct Probe::text", calls, [&] { return directProbeText(probe, calls); });
    report("late-bound Range.Text", calls, [&] { return lateBoundSheetText(*range, calls); });
    report("direct Worksheet::cell", calls,
        [&] { return directSheetText(cell.sheet(), cell.area().top, cell.area().left, calls); });
    return 0;
}
