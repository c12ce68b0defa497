#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace servers::sheet {

// How a save ended.
enum class SaveStatus {
    Ok, // the file was written completely
    LimitExceeded, // a sheet does not fit the file format; nothing was written
    WriteFailed, // the file could not be written; no partial file is left behind
    Cancelled, // the user stopped the save; no partial file is left behind, an earlier file is kept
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

// Told how far a save has come (rows written of all rows); returns false to stop it, which
// ends the save as Cancelled. Called on the thread that saves.
using SaveProgress = std::function<bool(qint64 done, qint64 total)>;

} // namespace servers::sheet
