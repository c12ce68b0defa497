// paragrid-bench: measures one import run end to end (through the automation layer, both servers
// and the clipboard, with the result window off screen), or opening a large result window. Prints
// one JSON object on standard output; bench/run.sh collects them.
//
//     paragrid-bench import --mode text|sheets|pictures [--split none|space|comma|tab] [--workers N] FOLDER
//     paragrid-bench grid [--rows N] [--sheets N]
//     paragrid-bench floor [--own] FOLDER

#include "BenchHost.h"

#include "automation/ClassRegistry.h"
#include "import/ImportRun.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "servers/sheet/ResultWindow.h"
#include "servers/sheet/SheetApplication.h"
#include "servers/sheet/SheetServer.h"
#include "servers/sheet/Workbook.h"
#include "servers/word/package/ZipPackage.h"
#include "servers/word/ReadAhead.h"
#include "servers/word/reader/DocumentFile.h"
#include "servers/word/WordServer.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableView>

#include <cstdio>
#include <zip.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double megabytes(double bytes)
{
    // Divides by 1048576, so 1048576 bytes gives 1.0.
    return bytes / (1024.0 * 1024.0);
}

double residentBytes()
{
    // The second field of /proc/self/statm is the resident size in pages; 0 is returned when the
    // file cannot be read or has fewer than two fields.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // For example, "1000 250 ..." with 4096-byte pages gives 250 * 4096 = 1024000 bytes.
    return fields.size() > 1 ? fields.at(1).toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) : 0.0;
}

double peakResidentBytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is counted in kilobytes, hence the factor of 1024.
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// User and system time of the whole process, in seconds.
double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // tv_usec holds microseconds, so 1 s and 500000 µs give 1.5 s.
    const auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ms(std::int64_t nanoseconds)
{
    return static_cast<double>(nanoseconds) / 1e6;
}

QString argumentAfter(const QStringList &args, const QString &name, const QString &fallback)
{
    const qsizetype at = args.indexOf(name);
    // Gives the word after the flag. It falls back when the flag is absent or is the last word, so
    // "--workers" at the end leaves the default.
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
}

void print(const QJsonObject &result)
{
    // Compact JSON keeps each run on one line, and puts ends it with a newline.
    std::puts(QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
}

// The UTF-8 size of every cell's text in the result: the text that was imported.
double importedTextBytes(automation::ClassRegistry &registry)
{
    std::shared_ptr<servers::sheet::Workbook> book;
    try {
        // A missing sheet application, or any std::exception from the lookup, makes the result 0
        // bytes.
        const auto app = std::dynamic_pointer_cast<servers::sheet::SheetApplication>(
            registry.getObject(QString::fromLatin1(servers::sheet::kProgId)));
        book = app ? app->activeWorkbook() : nullptr;
    } catch (const std::exception &) {
        return 0.0;
    }
    double bytes = 0.0;
    // A null book ends the loop before its first pass.
    for (int s = 0; book && s < book->sheetCount(); ++s)
        bytes += static_cast<double>(book->sheet(s).cellStore().textBytes());
    return bytes;
}

int runImport(const QStringList &args)
{
    const QString mode = argumentAfter(args, QStringLiteral("--mode"), QStringLiteral("text"));
    const QString split = argumentAfter(args, QStringLiteral("--split"), QStringLiteral("none"));
    // The folder is always the last word, so options must come before it; with no words the path
    // is empty and QDir takes the current directory.
    const QString folder = args.isEmpty() ? QString() : args.last();
    QSet<int> options;
    // Text mode and any unknown mode select option 5, sheets selects 6, and pictures selects 8.
    options.insert(mode == QLatin1String("sheets") ? 6 : mode == QLatin1String("pictures") ? 8 : 5);
    // none and any unknown split select option 1.
    options.insert(split == QLatin1String("space") ? 2
            : split == QLatin1String("comma")      ? 3
            : split == QLatin1String("tab")        ? 7
                                                   : 1);
    QStringList documents;
    const QDir dir(folder);
    // Only plain files are taken, in name order, and that order becomes the row order of the run.
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        documents.append(dir.filePath(name));
    // Exit code 2 is shared with the usage error in main.
    if (documents.isEmpty()) {
        std::fprintf(stderr, "paragrid-bench: no documents in %s\n", qPrintable(folder));
        return 2;
    }

    // --workers N: threads reading ahead (default: one per core beyond the first; 0 reads nothing ahead).
    const int workers = argumentAfter(
        args, QStringLiteral("--workers"), QString::number(servers::word::ReadAhead::workersForThisMachine()))
                            .toInt();
    // A --workers value that is not a number converts to 0.
    const auto readAhead = std::make_shared<servers::word::ReadAhead>(workers);
    bench::TimingPump pump;
    automation::ClassRegistry registry;
    // The same ReadAhead is given to the word server and, below, to the host, which tells it which
    // rows come next.
    servers::word::registerWordServer(registry, readAhead);
    // The sheet server services events through this pump, so its waits are the ones timed.
    servers::sheet::registerSheetServer(registry, servers::sheet::resultWindows(), &pump);
    bench::BenchHost host(documents, options, readAhead.get());
    platform::ScriptedPrompts prompts;
    platform::WindowlessPointer pointer;
    platform::StandardRandom random;
    platform::SystemClock clock;

    // Memory and CPU time are sampled before the run. pump.start() then sets the origin of the
    // first gap to the run's start.
    const double rssBefore = residentBytes();
    const double cpuBefore = processCpuSeconds();
    const bench::Instant begin = bench::Instant::now();
    pump.start();
    importing::ImportRun(importing::ImportEnvironment { host, prompts, pointer, pump, registry, random, clock }).run();
    // Taken before end, this is the run's work after its last event service.
    const bench::Instant tail = pump.sinceLastService();
    const bench::Instant end = bench::Instant::now();
    // The event loop's first turn after the run shows the result window (layout and paint).
    const bench::Instant showBegin = bench::Instant::now();
    // This turn falls after end, so wall_s leaves out showing the window, but cpu below includes
    // it.
    QCoreApplication::processEvents();
    const bench::Instant showEnd = bench::Instant::now();
    const double cpu = processCpuSeconds() - cpuBefore;
    const double peak = peakResidentBytes();
    // Wall time in seconds, converted from nanoseconds.
    const double wall = static_cast<double>(end.wall - begin.wall) / 1e9;

    const double text = importedTextBytes(registry);
    // Every message shown through the scripted prompts counts as an error, and only the first is
    // printed.
    const qsizetype failures = prompts.messages().size();
    if (failures > 0)
        std::fprintf(stderr, "paragrid-bench: %lld error boxes, the first: %s\n", static_cast<long long>(failures),
            qPrintable(prompts.messages().first().text));
    const double count = static_cast<double>(documents.size());
    // The rates divide by wall and by cpu. memory_over_text is guarded and gives 0 when no text
    // was imported.
    QJsonObject result {
        { QStringLiteral("kind"), QStringLiteral("import") },
        { QStringLiteral("mode"), mode },
        { QStringLiteral("split"), split },
        { QStringLiteral("workers"), workers },
        { QStringLiteral("read_ahead"), readAhead->served() },
        { QStringLiteral("documents"), documents.size() },
        { QStringLiteral("errors"), failures },
        { QStringLiteral("wall_s"), wall },
        { QStringLiteral("cpu_s"), cpu },
        { QStringLiteral("docs_per_s"), count / wall },
        { QStringLiteral("docs_per_cpu_s"), count / cpu },
        { QStringLiteral("text_mb"), megabytes(text) },
        { QStringLiteral("text_mb_per_s"), megabytes(text) / wall },
        { QStringLiteral("text_mb_per_cpu_s"), megabytes(text) / cpu },
        { QStringLiteral("rss_before_mb"), megabytes(rssBefore) },
        { QStringLiteral("peak_rss_mb"), megabytes(peak) },
        { QStringLiteral("memory_over_text"), text > 0 ? (peak - rssBefore) / text : 0.0 },
        { QStringLiteral("services"), pump.services() },
        { QStringLiteral("longest_gap_ms"), ms(pump.longestGap().wall) },
        { QStringLiteral("longest_gap_cpu_ms"), ms(pump.longestGap().cpu) },
        { QStringLiteral("longest_service_ms"), ms(pump.longestService().wall) },
        { QStringLiteral("after_last_service_ms"), ms(tail.wall) },
        { QStringLiteral("after_last_service_cpu_ms"), ms(tail.cpu) },
        { QStringLiteral("first_turn_after_run_ms"), ms(showEnd.wall - showBegin.wall) },
        { QStringLiteral("first_turn_after_run_cpu_ms"), ms(showEnd.cpu - showBegin.cpu) },
    };
    print(result);
    return 0;
}

// The main part of each document read and inflated by the readers' own means: the file read into a
// buffer kept from one document to the next, the zip directory checked, the part inflated.
double readMainPartsOwn(const QDir &dir, const QStringList &names)
{
    double bytes = 0.0;
    QByteArray file;
    QByteArray part;
    for (const QString &name : names) {
        servers::word::DocumentFile document;
        // Files that cannot be opened or read add nothing. file is reused, so its buffer carries
        // over between documents.
        if (!document.open(dir.filePath(name)) || !document.readAll(file))
            continue;
        servers::word::ZipPackage package(file);
        // A file that is not a zip package counts at its full size.
        if (!package.open()) {
            bytes += static_cast<double>(file.size());
            continue;
        }
        // Both main-part names are tried, so a package holding both adds both sizes.
        for (const char *main : { "word/document.xml", "content.xml" }) {
            if (package.contains(main) && package.read(main, part))
                bytes += static_cast<double>(part.size());
        }
    }
    return bytes;
}

// The floor no import can beat: each document's main part read and inflated (the whole file for
// formats that are not zip packages), single-threaded, nothing parsed. With --own, by the readers'
// own means (see readMainPartsOwn); otherwise through libzip and zlib.
int runFloor(const QStringList &args)
{
    const QDir dir(args.isEmpty() ? QString() : args.last());
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    // With --own, readMainPartsOwn does all the work and the libzip loop below gets an empty list.
    const bool own = args.contains(QStringLiteral("--own"));
    const double cpuBefore = processCpuSeconds();
    const bench::Instant begin = bench::Instant::now();
    double bytes = own ? readMainPartsOwn(dir, names) : 0.0;
    QByteArray buffer;
    for (const QString &name : own ? QStringList() : names) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        int error = 0;
        // When zip_open fails, the file is read whole and its size counted, as in the own path.
        zip_t *archive = zip_open(path.constData(), ZIP_RDONLY, &error);
        if (!archive) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                bytes += static_cast<double>(file.readAll().size());
            continue;
        }
        for (const char *part : { "word/document.xml", "content.xml" }) {
            zip_stat_t stat;
            // zip_stat supplies the uncompressed size, which the shared buffer is resized to
            // before reading.
            if (zip_stat(archive, part, 0, &stat) != 0)
                continue;
            zip_file_t *entry = zip_fopen(archive, part, 0);
            if (!entry)
                continue;
            buffer.resize(static_cast<qsizetype>(stat.size));
            bytes += static_cast<double>(zip_fread(entry, buffer.data(), stat.size));
            zip_fclose(entry);
        }
        // Each opened archive is closed here, after both parts are tried.
        zip_close(archive);
    }
    const double cpu = processCpuSeconds() - cpuBefore;
    // The wall time is read after the CPU time, so it also covers that call.
    const double wall = static_cast<double>(bench::Instant::now().wall - begin.wall) / 1e9;
    print(QJsonObject {
        { QStringLiteral("kind"), QStringLiteral("floor") },
        { QStringLiteral("own"), own },
        { QStringLiteral("documents"), names.size() },
        { QStringLiteral("part_mb"), megabytes(bytes) },
        { QStringLiteral("cpu_s"), cpu },
        { QStringLiteral("wall_s"), wall },
        { QStringLiteral("docs_per_cpu_s"), static_cast<double>(names.size()) / cpu },
        { QStringLiteral("docs_per_s"), static_cast<double>(names.size()) / wall },
    });
    return 0;
}

// Paints are seen here before they happen; the loop below runs until one has been handled.
class PaintWatch final : public QObject
{
public:
    // Set by eventFilter once the watched object gets a Paint event, and never cleared.
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        // The base filter is called, so the paint still reaches the viewport.
        return QObject::eventFilter(watched, event);
    }
};

int runGrid(const QStringList &args)
{
    const int rows = argumentAfter(args, QStringLiteral("--rows"), QStringLiteral("1000000")).toInt();
    // The sheet count is at least 1. A non-numeric --rows converts to 0, which leaves the sheets
    // empty.
    const int sheets = std::max(1, argumentAfter(args, QStringLiteral("--sheets"), QStringLiteral("1")).toInt());
    const double rssStart = residentBytes();
    servers::sheet::Workbook book(QStringLiteral("Book1"));
    const QString second = QStringLiteral("second cell text");
    const QString third = QStringLiteral("Привет мир");
    // Each sheet gets rows rows of three cells, one numbered and two constant texts.
    for (int s = 0; s < sheets; ++s) {
        servers::sheet::Worksheet &sheet = book.insertSheet(s, QStringLiteral("Sheet%1").arg(s + 1));
        for (int r = 0; r < rows; ++r)
            sheet.setRow(r, { QStringLiteral("Line %1").arg(r + 1), second, third });
    }
    // sheet_mb is the growth from rssStart to here, so building the workbook is kept apart from
    // the window's cost.
    const double rssBefore = residentBytes();

    const double cpuBefore = processCpuSeconds();
    const bench::Instant begin = bench::Instant::now();
    auto *window = new servers::sheet::ResultWindow(book, nullptr, [] {});
    const bench::Instant constructed = bench::Instant::now();
    PaintWatch watch;
    // When no view named sheetView is found, no filter is installed, painted stays false, and the
    // loop below runs until its cap.
    auto *view = window->findChild<QTableView *>(QStringLiteral("sheetView"));
    if (view)
        view->viewport()->installEventFilter(&watch);
    window->show();
    // The cap is 60 s, written in nanoseconds (60 × 10^9).
    while (!watch.painted && bench::Instant::now().wall - begin.wall < 60'000'000'000)
        QCoreApplication::processEvents();
    const bench::Instant end = bench::Instant::now();
    const double cpu = processCpuSeconds() - cpuBefore;
    const double rssAfter = residentBytes();

    print(QJsonObject {
        { QStringLiteral("kind"), QStringLiteral("grid") },
        { QStringLiteral("rows"), rows },
        { QStringLiteral("sheets"), sheets },
        { QStringLiteral("painted"), watch.painted },
        { QStringLiteral("construct_ms"), ms(constructed.wall - begin.wall) },
        { QStringLiteral("open_ms"), ms(end.wall - begin.wall) },
        { QStringLiteral("open_cpu_ms"), cpu * 1000.0 },
        { QStringLiteral("sheet_mb"), megabytes(rssBefore - rssStart) },
        { QStringLiteral("window_mb"), megabytes(rssAfter - rssBefore) },
        { QStringLiteral("peak_rss_mb"), megabytes(peakResidentBytes()) },
    });
    // The window is closed once its figures have been printed.
    window->closeWithoutSaving();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before QApplication is constructed so that the offscreen platform is the one loaded.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The first word picks the subcommand, and the remaining words are passed on.
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == QLatin1String("import"))
        return runImport(args.mid(1));
    if (args.value(0) == QLatin1String("grid"))
        return runGrid(args.mid(1));
    if (args.value(0) == QLatin1String("floor"))
        return runFloor(args.mid(1));
    std::fputs("usage: paragrid-bench import --mode text|sheets|pictures [--split none|space|comma|tab] [--workers N] "
               "FOLDER\n"
               "       paragrid-bench grid [--rows N] [--sheets N]\n"
               "       paragrid-bench floor [--own] FOLDER\n",
        stderr);
    // Any other first word, or none, prints the usage and exits with 2.
    return 2;
}
