/*
 * Copies the workbook, then writes the copy on a std::thread with saveCsv or saveXlsx while the
 * calling thread runs a local QEventLoop until the worker queues quit. Worker and dialog share
 * only the atomics of SaveState: the progress callback stores done and total and returns false
 * once cancel is set, and a 50 ms timer moves the figures into the dialog. The dialog appears only
 * when a single-shot 400 ms timer fires.
 */
#include "servers/sheet/BackgroundSave.h"

#include "servers/sheet/CsvWriter.h"
#include "servers/sheet/Workbook.h"
#include "servers/sheet/XlsxWriter.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace servers::sheet {

namespace {
// A save that ends sooner shows no dialog at all.
constexpr int kShowAfterMs = 400;
constexpr int kUpdateEveryMs = 50;
// The dialog's range: done 300 of total 1200 shows as 250.
constexpr int kSteps = 1000;

// What the worker and the dialog share.
struct SaveState
{
    std::atomic<qint64> done { 0 };
    std::atomic<qint64> total { 0 };
    std::atomic<bool> cancel { false };
};

std::unique_ptr<Workbook> copyOf(const Workbook &workbook)
{
    auto copy = std::make_unique<Workbook>(workbook.name());
    for (int i = 0; i < workbook.sheetCount(); ++i)
        copy->insertSheet(i, QString()) = workbook.sheet(i);
    copy->setActiveIndex(workbook.activeIndex());
    return copy;
}
} // namespace

SaveResult saveInBackground(QWidget *parent, const Workbook &workbook, const SaveTarget &target, int csvSheet)
{
    const bool csv = target.format == SaveFormat::Csv;
    std::shared_ptr<const Workbook> copy = copyOf(workbook);
    auto state = std::make_shared<SaveState>();
    const SaveProgress progress = [state](qint64 done, qint64 total) {
        state->done = done;
        state->total = total;
        return !state->cancel;
    };

    QProgressDialog dialog(QStringLiteral("Saving \"%1\"...").arg(QFileInfo(target.path).fileName()),
        QStringLiteral("Cancel"), 0, kSteps, parent);
    dialog.setObjectName(QStringLiteral("saveProgress"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(std::numeric_limits<int>::max()); // shown by the timer below only
    dialog.reset();
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [state, &dialog] {
        state->cancel = true;
        dialog.setLabelText(QStringLiteral("Stopping..."));
    });

    QEventLoop loop;
    SaveResult result;
    std::thread worker([&result, &loop, copy, progress, csv, csvSheet, path = target.path] {
        result = csv ? saveCsv(copy->sheet(csvSheet), path, progress) : saveXlsx(*copy, path, progress);
        // Queued, so quit runs on the loop's thread; if the save ends before exec starts, the
        // posted call waits and ends the loop as soon as the loop runs.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    QTimer show;
    show.setSingleShot(true);
    QObject::connect(&show, &QTimer::timeout, &dialog, [&dialog] { dialog.show(); });
    show.start(kShowAfterMs);
    QTimer update;
    QObject::connect(&update, &QTimer::timeout, &dialog, [state, &dialog] {
        if (dialog.wasCanceled())
            state->cancel = true;
        const qint64 total = state->total;
        // No division until the worker reports a total, and a cancelled bar is no longer moved.
        if (total > 0 && !dialog.wasCanceled())
            dialog.setValue(static_cast<int>(state->done * kSteps / total));
    });
    update.start(kUpdateEveryMs);
    loop.exec();
    // The worker has already posted quit, so the join only waits for its thread to return; result
    // is read after it.
    worker.join();
    return result;
}

} // namespace servers::sheet
