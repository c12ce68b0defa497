#pragma once

#include <QString>
#include <QStringList>

namespace servers::sheet {

// How a save ended.
enum class SaveStatus {
    Ok, // the file was written completely
    LimitExceeded, // a sheet does not fit the file format; nothing was written
    WriteFailed, // the file could not be written; no partial file is left behind
};

// The outcome of writing a workbook or a sheet to a file; writers never throw.
struct SaveResult
{
    SaveStatus status = SaveStatus::Ok;
    QString detail; // what went wrong and where, in words a user can act on
    int sheetIndex = -1; // LimitExceeded: the 0-based sheet that does not fit
    QStringList warnings; // saved, but something could not be kept (named here)

    explicit operator bool() const { return status == SaveStatus::Ok; }
};

} // namespace servers::sheet
