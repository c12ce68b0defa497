#include "servers/sheet/XlsxWriter.h"

#include "servers/sheet/CellText.h"
#include "servers/sheet/Workbook.h"
#include "servers/sheet/XlsxStreamWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <sys/stat.h>

namespace servers::sheet {

namespace {
// Beyond this many cells the sheets are streamed row by row to temporary files instead of being
// held in memory (at the price of inline strings instead of a shared string table).
constexpr qint64 kStreamingCells = 100'000;
// A zip part past 4 GB needs the ZIP64 extensions; switch them on with a safety margin.
constexpr qint64 kZip64Bytes = qint64(3) << 30;
// Rough XML overhead of one cell (<c r="XFD1048576" t="inlineStr"><is><t>...</t></is></c>).
constexpr qint64 kCellOverhead = 48;

// Progress is told after this many rows.
constexpr int kProgressRows = 4096;

struct WorkbookStats
{
    qint64 cells = 0;
    qint64 rows = 0;
    qint64 pictures = 0;
    qint64 largestSheetBytes = 0;
};

SaveResult cancelled()
{
    SaveResult result;
    result.status = SaveStatus::Cancelled;
    return result;
}

// Tells the progress every kProgressRows rows; false when the save is to stop.
class ProgressTicker final
{
public:
    ProgressTicker(const SaveProgress &progress, qint64 total)
        : m_progress(progress)
        , m_total(total)
    { }
    bool row()
    {
        ++m_done;
        return m_done % kProgressRows != 0 || tell();
    }
    bool tell() { return !m_progress || m_progress(m_done, m_total); }

private:
    const SaveProgress &m_progress;
    qint64 m_total;
    qint64 m_done = 0;
};

// "B7" for (6, 1).
QString cellLabel(int row, int column)
{
    return columnLetters(column) + QString::number(static_cast<qint64>(row) + 1);
}

QString number(qint64 value)
{
    return QLocale(QLocale::English).toString(value);
}

SaveResult limitExceeded(int sheetIndex, const QString &detail)
{
    SaveResult result;
    result.status = SaveStatus::LimitExceeded;
    result.sheetIndex = sheetIndex;
    result.detail = detail;
    return result;
}

SaveResult writeFailed(const QString &detail)
{
    SaveResult result;
    result.status = SaveStatus::WriteFailed;
    result.detail = detail;
    return result;
}

// Checks one sheet against the limits and adds up its size on the way.
SaveResult checkSheet(const Worksheet &sheet, int index, WorkbookStats &stats)
{
    const QString &name = sheet.name();
    if (sheet.rowCount() > xlsxlimits::kRows) {
        return limitExceeded(index,
            QStringLiteral("Sheet \"%1\" has %2 rows; an .xlsx sheet holds at most %3 rows.")
                .arg(name, number(sheet.rowCount()), number(xlsxlimits::kRows)));
    }
    if (sheet.columnCount() > xlsxlimits::kColumns) {
        return limitExceeded(index,
            QStringLiteral("Sheet \"%1\" has %2 columns; an .xlsx sheet holds at most %3 columns.")
                .arg(name, number(sheet.columnCount()), number(xlsxlimits::kColumns)));
    }
    for (const AnchoredPicture &picture : sheet.pictures()) {
        if (picture.row >= xlsxlimits::kRows || picture.column >= xlsxlimits::kColumns) {
            return limitExceeded(index,
                QStringLiteral("Sheet \"%1\" has a picture at %2, outside the %3 rows and %4 "
                               "columns an .xlsx sheet holds.")
                    .arg(name, cellLabel(picture.row, picture.column), number(xlsxlimits::kRows),
                        number(xlsxlimits::kColumns)));
        }
    }
    qint64 bytes = 0;
    for (int r = 0; r < sheet.rowCount(); ++r) {
        const QStringList &cells = sheet.row(r);
        for (int c = 0; c < cells.size(); ++c) {
            const qsizetype length = cells.at(c).size();
            if (length == 0)
                continue;
            if (length > xlsxlimits::kCellCharacters) {
                return limitExceeded(index,
                    QStringLiteral("Cell %1 of sheet \"%2\" holds %3 characters; an .xlsx "
                                   "cell holds at most %4 characters.")
                        .arg(cellLabel(r, c), name, number(length), number(xlsxlimits::kCellCharacters)));
            }
            ++stats.cells;
            // UTF-8 takes up to 3 bytes for a UTF-16 unit.
            bytes += kCellOverhead + 3 * length;
        }
    }
    stats.largestSheetBytes = std::max(stats.largestSheetBytes, bytes);
    stats.rows += sheet.rowCount();
    stats.pictures += static_cast<qint64>(sheet.pictures().size());
    return SaveResult();
}

SaveResult checkWorkbook(const Workbook &workbook, WorkbookStats &stats)
{
    for (int i = 0; i < workbook.sheetCount(); ++i) {
        SaveResult result = checkSheet(workbook.sheet(i), i, stats);
        if (!result)
            return result;
    }
    return SaveResult();
}

bool isHexDigit(QChar ch)
{
    return (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || (ch >= QLatin1Char('a') && ch <= QLatin1Char('f'))
        || (ch >= QLatin1Char('A') && ch <= QLatin1Char('F'));
}

// Spreadsheet readers turn "_xHHHH_" in cell text into the character HHHH; a cell that holds such
// a sequence literally gets its underscore escaped ("_x005F_") so it reads back unchanged. The
// library escapes other control characters itself, but a NUL would end its C string and U+FFFE
// and U+FFFF cannot stand in XML, so those are written as sequences here.
QString protectEscapeSequences(const QString &text)
{
    const auto special = [](QChar ch) {
        return ch == QLatin1Char('_') || ch.unicode() == 0 || ch.unicode() == 0xFFFE || ch.unicode() == 0xFFFF;
    };
    if (std::none_of(text.begin(), text.end(), special))
        return text;
    QString out;
    out.reserve(text.size() + 14);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const bool sequence = ch == QLatin1Char('_') && i + 6 < text.size() && text[i + 1] == QLatin1Char('x')
            && isHexDigit(text[i + 2]) && isHexDigit(text[i + 3]) && isHexDigit(text[i + 4]) && isHexDigit(text[i + 5])
            && text[i + 6] == QLatin1Char('_');
        if (sequence)
            out += QStringLiteral("_x005F_");
        else if (ch.unicode() == 0 || ch.unicode() >= 0xFFFE)
            out += QStringLiteral("_x%1_").arg(QString::number(ch.unicode(), 16).toUpper().rightJustified(4, u'0'));
        else
            out += ch;
    }
    return out;
}

bool isStorableImage(const QByteArray &data)
{
    return data.startsWith("\x89PNG") || data.startsWith("\xFF\xD8\xFF") || data.startsWith("GIF8")
        || data.startsWith("BM");
}

// The bytes the file can hold for a picture: as they are, or re-encoded as PNG. Empty when the
// picture cannot be decoded.
QByteArray storableImage(const QByteArray &data)
{
    if (isStorableImage(data))
        return data;
    const QImage image = QImage::fromData(data);
    if (image.isNull())
        return QByteArray();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QSize imageSize(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

// A new file gets the usual permissions (0666 less the umask); a replaced one keeps its own.
void applyPermissions(const QString &tempPath, const QString &finalPath)
{
    struct stat existing = {};
    if (::stat(QFile::encodeName(finalPath).constData(), &existing) == 0) {
        ::chmod(QFile::encodeName(tempPath).constData(), existing.st_mode & 07777);
        return;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(tempPath).constData(), 0666 & ~mask);
}

class XlsxBuilder final
{
public:
    XlsxBuilder(const Workbook &workbook, const WorkbookStats &stats, ProgressTicker &ticker)
        : m_workbook(workbook)
        , m_stats(stats)
        , m_ticker(ticker)
    { }

    // Writes into `tempPath`; the caller moves it into place.
    SaveResult write(const QString &tempPath)
    {
        const QByteArray file = QFile::encodeName(tempPath);
        QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
        lxw_workbook_options options = {};
        options.constant_memory = m_stats.cells > kStreamingCells ? LXW_TRUE : LXW_FALSE;
        options.tmpdir = tmpdir.data();
        options.use_zip64 = m_stats.largestSheetBytes > kZip64Bytes ? LXW_TRUE : LXW_FALSE;
        lxw_workbook *book = workbook_new_opt(file.constData(), &options);
        if (!book)
            return writeFailed(QStringLiteral("Could not start writing \"%1\".").arg(tempPath));

        SaveResult result;
        for (int i = 0; i < m_workbook.sheetCount() && result; ++i)
            result = writeSheet(book, m_workbook.sheet(i));
        // Closing would compress everything written so far only to throw it away.
        if (result.status == SaveStatus::Cancelled) {
            lxw_workbook_free(book);
            return result;
        }
        // The workbook must be closed to free it, also after a failure; its file is discarded then.
        const lxw_error closed = workbook_close(book);
        if (result && closed != LXW_NO_ERROR)
            result = writeFailed(QString::fromUtf8(lxw_strerror(closed)));
        if (result)
            result.warnings = m_warnings;
        return result;
    }

private:
    SaveResult writeSheet(lxw_workbook *book, const Worksheet &sheet)
    {
        const QByteArray name = sheet.name().toUtf8();
        if (const lxw_error error = workbook_validate_sheet_name(book, name.constData()); error != LXW_NO_ERROR) {
            return writeFailed(QStringLiteral("The sheet name \"%1\" cannot be used in an .xlsx file: %2.")
                                   .arg(sheet.name(), QString::fromUtf8(lxw_strerror(error))));
        }
        lxw_worksheet *ws = workbook_add_worksheet(book, name.constData());
        if (!ws)
            return writeFailed(QStringLiteral("Could not add the sheet \"%1\".").arg(sheet.name()));

        // Rows in ascending order, as streaming requires.
        for (int r = 0; r < sheet.rowCount(); ++r) {
            if (!m_ticker.row())
                return cancelled();
            const QStringList &cells = sheet.row(r);
            for (int c = 0; c < cells.size(); ++c) {
                const QString &text = cells.at(c);
                if (text.isEmpty())
                    continue;
                const auto row = static_cast<lxw_row_t>(r);
                const auto col = static_cast<lxw_col_t>(c);
                const lxw_error error = isPlainNumber(text)
                    ? worksheet_write_number(ws, row, col, text.toDouble(), nullptr)
                    : worksheet_write_string(ws, row, col, protectEscapeSequences(text).toUtf8().constData(), nullptr);
                if (error != LXW_NO_ERROR) {
                    return writeFailed(QStringLiteral("Could not write cell %1 of sheet \"%2\": %3.")
                                           .arg(cellLabel(r, c), sheet.name(), QString::fromUtf8(lxw_strerror(error))));
                }
            }
        }
        for (const AnchoredPicture &anchored : sheet.pictures())
            insertPicture(ws, sheet, anchored);
        return SaveResult();
    }

    void insertPicture(lxw_worksheet *ws, const Worksheet &sheet, const AnchoredPicture &anchored)
    {
        const QString where = QStringLiteral("the picture at %1 of sheet \"%2\"")
                                  .arg(cellLabel(anchored.row, anchored.column), sheet.name());
        // The bytes must stay alive until the workbook is closed.
        m_images.push_back(storableImage(anchored.picture.data));
        const QByteArray &bytes = m_images.back();
        if (bytes.isEmpty()) {
            m_warnings << QStringLiteral("Could not store %1: its data (%2) is not a picture that can be read.")
                              .arg(where,
                                  anchored.picture.mimeType.isEmpty() ? QStringLiteral("unknown type")
                                                                      : anchored.picture.mimeType);
            return;
        }
        lxw_image_options options = {};
        options.x_scale = 1.0;
        options.y_scale = 1.0;
        // Show the picture at the size it had in its document, not at its pixel size.
        const QSize natural = imageSize(bytes);
        if (anchored.picture.width > 0 && anchored.picture.height > 0 && natural.isValid() && !natural.isEmpty()) {
            options.x_scale = double(anchored.picture.width) / natural.width();
            options.y_scale = double(anchored.picture.height) / natural.height();
        }
        const lxw_error error = worksheet_insert_image_buffer_opt(ws, static_cast<lxw_row_t>(anchored.row),
            static_cast<lxw_col_t>(anchored.column), reinterpret_cast<const unsigned char *>(bytes.constData()),
            static_cast<size_t>(bytes.size()), &options);
        if (error != LXW_NO_ERROR)
            m_warnings << QStringLiteral("Could not store %1: %2.").arg(where, QString::fromUtf8(lxw_strerror(error)));
    }

    const Workbook &m_workbook;
    const WorkbookStats &m_stats;
    ProgressTicker &m_ticker;
    std::deque<QByteArray> m_images; // a deque keeps earlier elements in place
    QStringList m_warnings;
};
} // namespace

SaveResult checkXlsxLimits(const Workbook &workbook)
{
    WorkbookStats stats;
    return checkWorkbook(workbook, stats);
}

namespace {
// Text sheets go through the streaming writer: fast compression, no temporary files.
SaveResult streamXlsx(const Workbook &workbook, const QString &path, ProgressTicker &ticker)
{
    XlsxStreamWriter out(path);
    std::vector<QByteArrayView> cells;
    for (int i = 0; i < workbook.sheetCount(); ++i) {
        const Worksheet &sheet = workbook.sheet(i);
        if (SaveResult begun = out.beginSheet(sheet.name()); !begun)
            return begun;
        for (int r = 0; r < sheet.rowCount(); ++r) {
            if (!ticker.row()) {
                out.cancel();
                return cancelled();
            }
            cells.clear();
            for (const QUtf8StringView text : sheet.rowCells(r))
                cells.emplace_back(text.data(), text.size());
            if (cells.empty())
                continue;
            if (SaveResult written = out.writeRow(r, Utf8Cells(cells)); !written)
                return written;
        }
    }
    return out.finish();
}
} // namespace

SaveResult saveXlsx(const Workbook &workbook, const QString &path)
{
    return saveXlsx(workbook, path, SaveProgress());
}

SaveResult saveXlsx(const Workbook &workbook, const QString &path, const SaveProgress &progress)
{
    WorkbookStats stats;
    if (SaveResult checked = checkWorkbook(workbook, stats); !checked)
        return checked;
    ProgressTicker ticker(progress, stats.rows);
    if (!ticker.tell())
        return cancelled();
    // Pictures, and sheets so large that their parts need the ZIP64 extensions, go through the
    // general writer.
    if (stats.pictures == 0 && stats.largestSheetBytes <= kZip64Bytes) {
        return streamXlsx(workbook, path, ticker);
    }

    const QFileInfo target(path);
    if (target.isDir())
        return writeFailed(QStringLiteral("Could not save \"%1\": it is a folder.").arg(path));
    // Written beside the target and renamed over it, so a failed save never leaves half a file.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.%1.XXXXXX").arg(target.fileName()));
    if (!temp.open())
        return writeFailed(QStringLiteral("Could not save \"%1\": %2.").arg(path, temp.errorString()));
    temp.close();

    SaveResult result = XlsxBuilder(workbook, stats, ticker).write(temp.fileName());
    if (result.status == SaveStatus::Cancelled)
        return result;
    if (!result) {
        result.detail = QStringLiteral("Could not save \"%1\": %2").arg(path, result.detail);
        return result;
    }
    applyPermissions(temp.fileName(), path);
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return writeFailed(
            QStringLiteral("Could not save \"%1\": %2.").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    temp.setAutoRemove(false);
    return result;
}

} // namespace servers::sheet
