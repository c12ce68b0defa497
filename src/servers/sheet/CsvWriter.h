#pragma once

#include "servers/sheet/SaveResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace servers::sheet {

class Worksheet;

// Writes one sheet as UTF-8 comma-separated text: every row padded to the sheet's width, rows
// ended by CRLF, a field quoted (quotes doubled) when it holds a comma, quote, CR or LF or starts
// or ends with a space. The file appears only when complete; a failed save leaves any earlier
// file untouched. Pictures cannot be kept and are named in the result's warnings.
//
//     if (const SaveResult result = saveCsv(workbook.activeSheet(), "/tmp/out.csv"); !result)
//         qWarning() << result.detail;
SaveResult saveCsv(const Worksheet &sheet, const QString &path);
// As above, telling `progress` how far it has come; it may stop the save (Cancelled).
SaveResult saveCsv(const Worksheet &sheet, const QString &path, const SaveProgress &progress);

// Appends one field, quoted when it must be.
void appendCsvField(QString &out, const QString &text);
void appendCsvField(QByteArray &out, QByteArrayView utf8);

} // namespace servers::sheet
