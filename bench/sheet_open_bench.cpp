// Times what the staging step asks of the spreadsheet server on a large text: Workbooks.Open
// (custom delimiter), UsedRange.Copy, and Paste into a second instance.
//
//     sheet_open_bench [lines]      (default 1000000; run with QT_QPA_PLATFORM=offscreen)

#include "automation/ClassRegistry.h"
#include "servers/sheet/SheetServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // A line count that is not a number converts to 0, which stages an empty file.
    const int lines = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1.txt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        // U+00B8 takes two bytes in UTF-8. The same character is the delimiter passed to Open
        // below.
        const QByteArray marker = QStringLiteral("\u00B8").toUtf8();
        QByteArray chunk;
        for (int i = 0; i < lines; ++i) {
            chunk += "Line " + QByteArray::number(i) + marker + "second cell text" + marker + "Привет мир\r\n";
            // The text is written out once the chunk passes 1 MiB (1 << 20 bytes), so memory stays
            // bounded for a million lines.
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
        // Writes whatever remains after the last full chunk.
        file.write(chunk);
        std::printf("staged file: %d lines, %lld bytes\n", lines, static_cast<long long>(file.size()));
    }

    automation::ClassRegistry registry;
    servers::sheet::registerSheetServer(registry);
    const automation::Variant missing = automation::Variant::missing();
    QElapsedTimer timer;
    // CPU time too: on a busy machine the wall clock says little.
    std::clock_t cpu = std::clock();
    // Returns the CPU milliseconds since the previous call and moves the mark. For example,
    // 2500000 ticks with CLOCKS_PER_SEC at 1000000 gives 2500 ms.
    const auto cpuMs = [&cpu] {
        const std::clock_t now = std::clock();
        const long long ms = (now - cpu) * 1000LL / CLOCKS_PER_SEC;
        cpu = now;
        return ms;
    };

    auto hidden = registry.createObject(QStringLiteral("Excel.Application"));
    timer.start();
    // Resets the CPU mark so that the first reading covers Open alone.
    cpuMs();
    hidden->get(QStringLiteral("Workbooks"))
        .toObject()
        ->call(QStringLiteral("Open"),
            { path, missing, missing, qint16(6), missing, missing, missing, missing, QStringLiteral("\u00B8") });
    // timer.restart returns the elapsed time and restarts the timer, so each printed line times
    // one step.
    std::printf("Open:  %lld ms (cpu %lld ms)\n", timer.restart(), cpuMs());
    auto sheetOf = [](const automation::ObjectPtr &excel) {
        return excel->get(QStringLiteral("ActiveWorkbook")).toObject()->get(QStringLiteral("ActiveSheet")).toObject();
    };
    sheetOf(hidden)->get(QStringLiteral("UsedRange")).toObject()->call(QStringLiteral("Copy"));
    std::printf("Copy:  %lld ms (cpu %lld ms)\n", timer.restart(), cpuMs());

    // A second instance with a new workbook receives the paste. Quit on the first instance happens
    // after the paste has been timed.
    auto result = registry.createObject(QStringLiteral("Excel.Application"));
    result->get(QStringLiteral("Workbooks")).toObject()->call(QStringLiteral("Add"));
    sheetOf(result)->call(QStringLiteral("Paste"));
    std::printf("Paste: %lld ms (cpu %lld ms)\n", timer.restart(), cpuMs());
    hidden->call(QStringLiteral("Quit"));
    const auto used = sheetOf(result)->get(QStringLiteral("UsedRange")).toObject();
    // Reports the row count of the pasted sheet's used range.
    std::printf(
        "pasted rows: %d\n", used->get(QStringLiteral("Rows")).toObject()->get(QStringLiteral("Count")).toInt());
    return 0;
}
