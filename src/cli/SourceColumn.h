#pragma once

#include <QString>

namespace servers::sheet {
class Worksheet;
}

// The --source column: each row of a result says which document it came from.
namespace cli::SourceColumn {

// What the column holds for a document: its file name ("name") or its path as given ("path").
QString valueFor(const QString &document, const QString &kind);

// Moves every cell and picture of the sheet one column right and puts `source` in the first column
// of every row.
void prefix(servers::sheet::Worksheet &sheet, const QString &source);

// Appends the rows and pictures of `from` below what `into` holds, each row led by `source`.
void append(servers::sheet::Worksheet &into, const servers::sheet::Worksheet &from, const QString &source);

} // namespace cli::SourceColumn
