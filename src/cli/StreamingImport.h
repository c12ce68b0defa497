#pragma once

#include "cli/ResultOutput.h"

#include <QString>
#include <QStringList>

namespace importing {
struct ImportEnvironment;
}

namespace cli {

class HeadlessHost;
class LinePrompts;

// The text modes of the batch command with the result written while it is made, so memory stays
// flat however many documents there are; the files hold what the run through the window would
// give for the same documents and options.
//
// One sheet: every document's text is read through "Word.Application" in list order, with the
// same error lines and progress as the run, and its complete lines go out as rows at once.
// Sheet per document: the run itself, with each finished sheet written out and emptied when the
// next document starts. `source` not empty: each row is led by its document (see SourceColumn).
// Stops at once when the output cannot take more (an .xlsx sheet full).
OutputResult importStreaming(const importing::ImportEnvironment &environment, HeadlessHost &host,
    const LinePrompts &prompts, const QStringList &documents, const QString &source, const QString &output);

} // namespace cli
