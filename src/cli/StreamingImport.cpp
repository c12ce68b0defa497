#include "cli/StreamingImport.h"

#include "automation/ClassRegistry.h"
#include "cli/HeadlessHost.h"
#include "cli/LinePrompts.h"
#include "cli/SourceColumn.h"
#include "cli/StagedRows.h"
#include "cli/StreamingOutput.h"
#include "import/ImportRun.h"
#include "import/Staging.h"
#include "import/Statements.h"
#include "import/Word1.h"
#include "platform/EventPump.h"
#include "platform/StatementGuard.h"
#include "servers/sheet/Workbook.h"

#include <functional>

namespace cli {

namespace {

// The run's event-loop service, with the finished sheets written out before each document; a
// failed write stops the run.
class FlushingPump final : public platform::EventPump
{
public:
    FlushingPump(platform::EventPump &inner, std::function<bool()> flush)
        : m_inner(inner)
        , m_flush(std::move(flush))
    { }

    void serviceOnce() override
    {
        m_inner.serviceOnce();
        if (!m_stop && !m_flush())
            m_stop = true;
    }
    bool stopRequested() const override { return m_stop || m_inner.stopRequested(); }

private:
    platform::EventPump &m_inner;
    std::function<bool()> m_flush;
    bool m_stop = false;
};

// Writes the result instance's sheets not written yet, and empties them: the run only looks at
// their names from now on.
class SheetFlusher final
{
public:
    SheetFlusher(automation::ClassRegistry &registry, StreamingOutput &out)
        : m_registry(registry)
        , m_out(out)
    { }

    bool flush()
    {
        const std::shared_ptr<servers::sheet::Workbook> book = runningResult(m_registry);
        for (; book && m_written < book->sheetCount(); ++m_written) {
            servers::sheet::Worksheet &sheet = book->sheet(m_written);
            if (!m_out.writeSheet(sheet))
                return false;
            sheet = servers::sheet::Worksheet(sheet.name());
        }
        return true;
    }
    int written() const { return m_written; }

private:
    automation::ClassRegistry &m_registry;
    StreamingOutput &m_out;
    int m_written = 0;
};

// True when the delimiter of the checked format option holds a line end (only typed characters
// can), so the text cannot be formatted line by line.
bool delimiterSpansLines(const HeadlessHost &host)
{
    if (host.isOptionChecked(2) || host.isOptionChecked(3) || !host.isOptionChecked(4))
        return false;
    return host.text1().contains(u'\r') || host.text1().contains(u'\n');
}

// The one-sheet text import: the reads of the run, its statements and progress, with the text
// staged line by line instead of all at once.
OutputResult importJoinedText(const importing::ImportEnvironment &environment, HeadlessHost &host, StreamingOutput &out)
{
    platform::StatementGuard guard(
        environment.prompts, QString::fromLatin1(importing::kHandlerName), &environment.pump);
    out.beginSheet(QStringLiteral("Sheet1"));
    StagedRows rows([&host](const QString &text) { return importing::ApplyFormatOption(text, host); },
        delimiterSpansLines(host), [&out](qint64 row, servers::sheet::Utf8Cells cells) { out.writeRow(row, cells); });
    const int count = host.rowCount();
    for (int index = 1; index <= count && !out.failed(); ++index) {
        guard.run(importing::statement::kOneSheetService, [&] { environment.pump.serviceOnce(); });
        if (guard.stopped())
            break;
        QString path;
        guard.run(importing::statement::kOneSheetRow, [&] { path = host.rowText(index); });
        QString text;
        if (!guard.run(importing::statement::kOneSheetRead,
                [&] { text = Word1::ReadDocumentText(environment.registry, environment.pointer, path); }))
            text.clear();
        rows.add(text);
        guard.run(importing::statement::kOneSheetProgress,
            [&] { host.setProgress(static_cast<double>(index) / count * 100.0); });
    }
    rows.finish();
    host.setProgress(0.0);
    return out.finish();
}

// One run per document, as the batch command does for the source column, each document's rows
// written as soon as its run ends.
OutputResult importWithSources(const importing::ImportEnvironment &environment, HeadlessHost &host,
    const LinePrompts &prompts, const QStringList &documents, const QString &kind, const QString &output,
    StreamingOutput &out)
{
    const bool sheetPerDocument = host.isOptionChecked(6);
    SheetFlusher flusher(environment.registry, out);
    if (!sheetPerDocument)
        out.beginSheet(QStringLiteral("Sheet1"));
    qint64 offset = 0;
    for (int row = 1; row <= documents.size() && !out.failed(); ++row) {
        if (sheetPerDocument && !flusher.flush())
            break;
        const std::shared_ptr<servers::sheet::Workbook> before = runningResult(environment.registry);
        const int sheetsBefore = before ? before->sheetCount() : 0;
        host.offerOnly(row);
        importing::ImportRun(environment).run();
        const QString &document = documents.at(row - 1);
        const QString source = SourceColumn::valueFor(document, kind);
        const std::shared_ptr<servers::sheet::Workbook> result = runningResult(environment.registry);
        if (!result)
            continue;
        if (sheetPerDocument) {
            // A run that failed before adding its sheet leaves the previous document's sheet active.
            if (result->sheetCount() > sheetsBefore)
                SourceColumn::prefix(result->activeSheet(), source);
            continue;
        }
        // A document that failed adds no rows, not even the empty one that its empty text makes.
        if (!prompts.failedDocuments().contains(document)) {
            const servers::sheet::Worksheet &sheet = result->activeSheet();
            for (int r = 0; r < sheet.rowCount(); ++r) {
                QStringList cells = sheet.row(r);
                cells.prepend(source);
                out.writeRow(offset + r, cells);
            }
            offset += sheet.rowCount();
        }
        try {
            environment.registry.getObject(QStringLiteral("Excel.Application"))->call(QStringLiteral("Quit"));
        } catch (const std::exception &) { }
    }
    host.offerOnly(0);
    if (sheetPerDocument) {
        if (out.failed() || !flusher.flush())
            return out.result();
        // No result instance at all: nothing was imported, and no file is made.
        if (flusher.written() == 0)
            return writeResult(environment.registry, output);
    }
    return out.finish();
}

} // namespace

OutputResult importStreaming(const importing::ImportEnvironment &environment, HeadlessHost &host,
    const LinePrompts &prompts, const QStringList &documents, const QString &source, const QString &output)
{
    StreamingOutput out(output);
    if (!source.isEmpty())
        return importWithSources(environment, host, prompts, documents, source, output, out);
    if (!host.isOptionChecked(6))
        return importJoinedText(environment, host, out);

    SheetFlusher flusher(environment.registry, out);
    FlushingPump pump(environment.pump, [&flusher] { return flusher.flush(); });
    importing::ImportRun(importing::ImportEnvironment { environment.host, environment.prompts, environment.pointer,
                             pump, environment.registry, environment.random, environment.clock })
        .run();
    if (out.failed())
        return out.result();
    flusher.flush();
    // No result instance at all: nothing was imported, and no file is made.
    if (flusher.written() == 0)
        return writeResult(environment.registry, output);
    return out.finish();
}

} // namespace cli
