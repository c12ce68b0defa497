#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class EventPump;
}

namespace cli {

// The documents named on the command line, in order: a file stays as given; a folder is replaced by
// the files with the extension in it and in every folder below it, as the folder button finds
// them (names starting with "~" skipped). A folder that cannot be scanned below its top level is
// scanned alone and said in `problems`.
QStringList gatherDocuments(
    const QStringList &paths, const QString &extension, platform::EventPump &pump, QStringList &problems);

} // namespace cli
