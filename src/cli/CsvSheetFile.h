#pragma once

#include "servers/sheet/CellStore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

class QIODevice;

namespace cli {

// One sheet's rows as comma-separated text in a temporary file, written as they come. A CSV
// sheet pads every row to the widest one, which is known only at the end; copyTo() adds the
// padding on the way to the real file.
class CsvSheetFile final
{
public:
    // The temporary file goes into `folder`.
    explicit CsvSheetFile(const QString &folder);

    bool open();
    // The 0-based `row` (ascending; rows skipped stay empty).
    bool writeRow(qint64 row, servers::sheet::Utf8Cells cells);
    // Writes every row, padded, to `out`.
    bool copyTo(QIODevice &out);
    // Puts the rows in place as the file at `path`, renamed rather than copied, when no row needs
    // padding (a sheet one cell wide), with the permissions a saved file gets (an existing file's,
    // else the default). False, with nothing changed at `path`, when that cannot be done (a path
    // that is a link or not a regular file, say): copyTo() is the way then.
    bool moveTo(const QString &path);
    QString errorString() const { return m_file.errorString(); }

private:
    bool flush();

    QTemporaryFile m_file;
    QByteArray m_chunk; // rows not yet written
    qint64 m_rows = 0;
    qsizetype m_width = 0;
};

} // namespace cli
