#pragma once

#include "servers/sheet/CellStore.h"
#include "servers/sheet/SaveResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QSaveFile;

namespace servers::sheet {

class BackgroundZipWriter;

// Writes an .xlsx file of text sheets row by row, holding no more than the row at hand: each
// sheet's part is compressed into the file as its rows arrive. Plain decimal numbers become
// number cells, all other text inline text (never a date). The file appears under its name only
// when finish() succeeds; a writer destroyed or cancelled before that leaves no file and keeps an
// earlier one. Failures stick: after one, every call returns it.
//
//     XlsxStreamWriter out("/tmp/out.xlsx");
//     out.beginSheet("Sheet1");
//     out.writeRow(0, {"a", "12"});
//     if (const SaveResult result = out.finish(); !result) report(result.detail);
class XlsxStreamWriter final
{
public:
    explicit XlsxStreamWriter(QString path);
    ~XlsxStreamWriter();
    XlsxStreamWriter(const XlsxStreamWriter &) = delete;
    XlsxStreamWriter &operator=(const XlsxStreamWriter &) = delete;

    // Ends the current sheet, if any, and starts the next one under `name`, which must be a valid
    // sheet name not yet used in this file.
    SaveResult beginSheet(const QString &name);
    // Writes the 0-based `row` of the current sheet; rows must ascend, skipped rows stay empty,
    // empty cells hold nothing. A row, column or cell beyond what an .xlsx sheet holds gives
    // LimitExceeded (with the sheet's 0-based index).
    SaveResult writeRow(qint64 row, Utf8Cells cells);
    SaveResult writeRow(qint64 row, const QStringList &cells);
    // Completes the file and puts it in place.
    SaveResult finish();
    // Drops the file being written.
    void cancel();

    int sheetCount() const { return static_cast<int>(m_sheetNames.size()); }

private:
    SaveResult fail(SaveStatus status, const QString &detail);
    SaveResult failFromZip();
    bool open();
    bool endSheet();
    bool flushXml(bool always);
    void appendCell(QByteArrayView column, QByteArrayView row, QByteArrayView text);
    const QByteArray &columnLetters(int column);

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<BackgroundZipWriter> m_zip;
    SaveResult m_failure; // Ok until something fails
    bool m_done = false;
    QStringList m_sheetNames;
    bool m_inSheet = false;
    qint64 m_lastRow = -1;
    QByteArray m_xml; // markup not yet compressed
    std::vector<QByteArray> m_columnLetters;
};

} // namespace servers::sheet
