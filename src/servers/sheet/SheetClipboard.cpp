/*
 * Moves worksheet cells to and from the clipboard. cellsMimeData wraps a shared CellStore in a
 * CopiedCells object whose formats (exact cell encoding, tab-separated text with CRLF rows, an
 * HTML table) are built by lambdas only when a format is requested. On the way back,
 * cellsFromMimeData and pasteAtSelection try the same order of sources: a CopiedCells object, the
 * grid or content that platform::cellsOf and platform::contentOf find, the encoded exact formats,
 * HTML under a length cap, then plain text. pasteAtSelection also places the pictures of content
 * and, as a last resort, an image saved as PNG. Each paste moves the selection below the pasted
 * rows, so repeated pastes stack.
 */
#include "servers/sheet/SheetClipboard.h"

#include "automation/AutomationError.h"
#include "platform/DeferredMimeData.h"
#include "servers/sheet/CellStore.h"
#include "servers/sheet/HtmlCells.h"
#include "servers/sheet/Worksheet.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>

namespace servers::sheet {

namespace {

// Cells copied within the program: the paste takes them whole.
class CopiedCells final : public platform::DeferredMimeData
{
public:
    // The store is held by shared ownership, so the format lambdas and a paste within the program
    // read the same cells.
    explicit CopiedCells(std::shared_ptr<const CellStore> cells)
        : m_cells(std::move(cells))
    { }
    const CellStore &cells() const { return *m_cells; }

private:
    std::shared_ptr<const CellStore> m_cells;
};

// The dynamic_cast separates data made by cellsMimeData from any other QMimeData, which gives null
// here.
const CellStore *copiedCellsOf(const QMimeData *data)
{
    const auto *copied = dynamic_cast<const CopiedCells *>(data);
    return copied ? &copied->cells() : nullptr;
}

// Gives one QStringList per row from 0 to rowCount - 1, so a store of 3 rows gives a 3-row grid.
platform::CellGrid gridOf(const CellStore &cells)
{
    platform::CellGrid grid;
    grid.reserve(cells.rowCount());
    for (int r = 0; r < cells.rowCount(); ++r)
        grid.append(cells.row(r));
    return grid;
}

// QGuiApplication::clipboard needs a QGuiApplication; a plain QCoreApplication, or no application
// at all, gives an AutomationError instead.
QClipboard &systemClipboard()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw automation::AutomationError(
            QStringLiteral("The clipboard is not available: the program runs without a graphical session."));
    return *QGuiApplication::clipboard();
}

// This is a ceiling division. A picture exactly one row high covers 1 row, and one pixel taller
// covers 2. A zero-height picture still covers 1 row, so the next picture never lands on the same
// row.
int rowsCoveredBy(const platform::Picture &picture)
{
    return std::max(1, (picture.height + kRowHeightPixels - 1) / kRowHeightPixels);
}

// Pictures stand below one another from (row, column); returns the rows they cover.
int placePictures(Worksheet &sheet, int row, int column, const QList<platform::Picture> &pictures)
{
    // `covered` is also the offset of the next picture, so the second picture starts at row plus
    // the rows the first one covers.
    int covered = 0;
    for (const platform::Picture &picture : pictures) {
        sheet.addPicture(AnchoredPicture { row + covered, column, picture });
        covered += rowsCoveredBy(picture);
    }
    return covered;
}

// Returns the rows used.
int pasteContent(Worksheet &sheet, const platform::Content &content)
{
    // For each line, the text is written at the current row and its pictures follow. The row then
    // advances by the rows the pictures cover, and by at least 1. Example: cells "a" and "b" at
    // column 3 go to columns 3 and 4, and a picture 2 rows high goes to column 5, so the next line
    // starts 2 rows down.
    const int top = sheet.selectedRow();
    const int column = sheet.selectedColumn();
    int row = top;
    for (const platform::ContentRow &line : content.rows) {
        sheet.writeCells(row, column, line.cells);
        // A picture that shares its row with text goes beside the text rather than over it.
        const bool hasText
            = std::any_of(line.cells.begin(), line.cells.end(), [](const QString &text) { return !text.isEmpty(); });
        const int pictureColumn = column + (hasText ? static_cast<int>(line.cells.size()) : 0);
        row += std::max(1, placePictures(sheet, row, pictureColumn, line.pictures));
    }
    // This is the count of rows used from the selection's row. The caller moves the selection by
    // it.
    return row - top;
}

platform::CellGrid cellsFromPlainText(const QString &text)
{
    platform::CellGrid grid;
    QString lines = text;
    // CRLF and a lone CR both become LF, so text from any platform splits the same way.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // A single trailing break is dropped: "a\tb\r\n" gives one row ["a","b"], not a second empty
    // row.
    if (lines.endsWith(u'\n'))
        lines.chop(1);
    for (const QString &line : lines.split(u'\n'))
        grid.append(line.split(u'\t'));
    return grid;
}

void pasteGrid(Worksheet &sheet, const platform::CellGrid &grid)
{
    sheet.writeGrid(sheet.selectedRow(), sheet.selectedColumn(), grid);
    // The selection moves down by the grid's row count and keeps its column, so the next paste
    // goes right below.
    sheet.select(sheet.selectedRow() + static_cast<int>(grid.size()), sheet.selectedColumn());
}

bool needsHtmlEscape(char16_t c)
{
    // CR and LF are listed so that line breaks inside a cell become <br> instead of breaking the
    // table row.
    return c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\r' || c == u'\n';
}

// Cells without markup characters, the usual case, are appended whole.
void appendHtmlEscaped(QString &html, const QString &cell)
{
    const char16_t *begin = reinterpret_cast<const char16_t *>(cell.utf16());
    const char16_t *end = begin + cell.size();
    if (std::none_of(begin, end, needsHtmlEscape)) {
        html.append(cell);
        return;
    }
    for (const char16_t *p = begin; p < end; ++p) {
        switch (*p) {
        case u'&': html.append(QStringLiteral("&amp;")); break;
        case u'<': html.append(QStringLiteral("&lt;")); break;
        case u'>': html.append(QStringLiteral("&gt;")); break;
        case u'"': html.append(QStringLiteral("&quot;")); break;
        case u'\r':
            // A CRLF pair gives one <br>, not two.
            if (p + 1 < end && p[1] == u'\n')
                ++p;
            html.append(QStringLiteral("<br>"));
            break;
        case u'\n': html.append(QStringLiteral("<br>")); break;
        default: html.append(QChar(*p)); break;
        }
    }
}

} // namespace

namespace {

QString plainTextOf(const platform::CellGrid &cells)
{
    // This is the exact size plus one spare per row: each cell counts a tab, though a row has one
    // tab fewer than cells, and each row counts 2 for CRLF.
    qsizetype size = 0;
    for (const QStringList &row : cells) {
        for (const QString &cell : row)
            size += cell.size() + 1;
        size += 2;
    }
    QString plain;
    plain.reserve(size);
    for (const QStringList &row : cells) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                plain.append(u'\t');
            plain.append(row.at(c));
        }
        plain.append(QStringLiteral("\r\n"));
    }
    return plain;
}

QString htmlOf(const platform::CellGrid &cells)
{
    // 9 is the length of "<td></td>" for each cell and of "<tr></tr>" for each row. The 96 covers
    // the fixed head and tail. Escapes can outgrow this estimate, which only sizes the
    // reservation.
    qsizetype textSize = 0;
    for (const QStringList &row : cells) {
        for (const QString &cell : row)
            textSize += cell.size() + 9;
        textSize += 9;
    }
    QString html;
    html.reserve(textSize + 96);
    html.append(QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table>"));
    for (const QStringList &row : cells) {
        html.append(QStringLiteral("<tr>"));
        for (const QString &cell : row) {
            html.append(QStringLiteral("<td>"));
            appendHtmlEscaped(html, cell);
            html.append(QStringLiteral("</td>"));
        }
        html.append(QStringLiteral("</tr>"));
    }
    html.append(QStringLiteral("</table></body></html>"));
    return html;
}

} // namespace

std::unique_ptr<QMimeData> cellsMimeData(const std::shared_ptr<const CellStore> &cells)
{
    // Each lambda captures `cells` by value, so the store lives as long as the data does. A
    // format's text is built only when a reader asks for that format.
    auto data = std::make_unique<CopiedCells>(cells);
    data->addFormat(QString::fromLatin1(platform::kCellsMimeType),
        [cells] { return QVariant(platform::encodeCells(gridOf(*cells))); });
    data->addFormat(QStringLiteral("text/plain"), [cells] { return QVariant(plainTextOf(gridOf(*cells))); });
    data->addFormat(QStringLiteral("text/html"), [cells] { return QVariant(htmlOf(gridOf(*cells))); });
    return data;
}

std::unique_ptr<QMimeData> cellsMimeData(const platform::CellGrid &cells)
{
    auto store = std::make_shared<CellStore>();
    // Row r of the grid becomes row r of a new store, which then takes the shared-store path.
    for (int r = 0; r < cells.size(); ++r)
        store->setRow(r, cells.at(r));
    return cellsMimeData(std::move(store));
}

void copyAreaToClipboard(const Worksheet &sheet, const CellArea &area)
{
    // The clipboard is fetched before the copy, so no copy is made without a graphical session.
    QClipboard &clipboard = systemClipboard();
    auto cells
        = std::make_shared<const CellStore>(sheet.cellStore().copy(area.top, area.left, area.bottom, area.right));
    // release hands the object to QClipboard::setMimeData, which takes ownership of it.
    clipboard.setMimeData(cellsMimeData(cells).release());
}

std::optional<platform::CellGrid> cellsFromMimeData(const QMimeData *data)
{
    if (!data)
        return std::nullopt;
    if (const CellStore *cells = copiedCellsOf(data))
        return gridOf(*cells);
    if (const platform::CellGrid *grid = platform::cellsOf(data))
        return *grid;
    std::optional<platform::Content> content;
    // Once content is found this way, the encoded cell format below is skipped and the content's
    // text rows are used.
    if (const platform::Content *exact = platform::contentOf(data))
        content = *exact;
    const QString cellsType = QString::fromLatin1(platform::kCellsMimeType);
    if (!content && data->hasFormat(cellsType)) {
        if (auto grid = platform::decodeCells(data->data(cellsType)))
            return grid;
    }
    const QString contentType = QString::fromLatin1(platform::kContentMimeType);
    if (!content && data->hasFormat(contentType))
        content = platform::decodeContent(data->data(contentType));
    if (content) {
        platform::CellGrid grid;
        for (const platform::ContentRow &row : content->rows)
            grid.append(row.cells);
        // The grid is empty only when the content has no rows; then HTML and text are still tried.
        if (!grid.isEmpty())
            return grid;
    }
    if (data->hasHtml()) {
        const QString html = data->html();
        // HTML longer than kMaxPastedHtmlLength is skipped, not shortened, and plain text is tried
        // next.
        if (html.size() <= kMaxPastedHtmlLength) {
            platform::CellGrid grid = cellsFromHtml(html);
            if (!grid.isEmpty())
                return grid;
        }
    }
    if (data->hasText()) {
        const QString text = data->text();
        if (!text.isEmpty())
            return cellsFromPlainText(text);
    }
    return std::nullopt;
}

void pasteAtSelection(Worksheet &sheet, const QMimeData *data)
{
    // Both null data and data with no formats at all end here.
    if (!data || data->formats().isEmpty())
        throw automation::AutomationError(QStringLiteral("Nothing to paste: the clipboard is empty."));

    // Copied within the program: the cells or content themselves, nothing to decode.
    if (const CellStore *cells = copiedCellsOf(data)) {
        // CellStore::paste takes the copied store whole, without going through a grid, and the
        // selection moves down by its rowCount.
        sheet.cellStore().paste(sheet.selectedRow(), sheet.selectedColumn(), *cells);
        sheet.select(sheet.selectedRow() + cells->rowCount(), sheet.selectedColumn());
        return;
    }
    if (const platform::CellGrid *grid = platform::cellsOf(data)) {
        pasteGrid(sheet, *grid);
        return;
    }
    // Unlike cellsFromMimeData, this path keeps the content's pictures through pasteContent.
    if (const platform::Content *content = platform::contentOf(data)) {
        const int rows = pasteContent(sheet, *content);
        sheet.select(sheet.selectedRow() + rows, sheet.selectedColumn());
        return;
    }
    const QString cellsType = QString::fromLatin1(platform::kCellsMimeType);
    if (data->hasFormat(cellsType)) {
        // A damaged exact format falls through to the plainer ones that came with it.
        if (const auto grid = platform::decodeCells(data->data(cellsType))) {
            pasteGrid(sheet, *grid);
            return;
        }
    }
    const QString contentType = QString::fromLatin1(platform::kContentMimeType);
    // A decode failure here also falls through to the HTML and text formats.
    if (data->hasFormat(contentType)) {
        if (const auto content = platform::decodeContent(data->data(contentType))) {
            const int rows = pasteContent(sheet, *content);
            sheet.select(sheet.selectedRow() + rows, sheet.selectedColumn());
            return;
        }
    }
    if (data->hasHtml()) {
        const QString html = data->html();
        if (html.size() <= kMaxPastedHtmlLength) {
            const platform::CellGrid grid = cellsFromHtml(html);
            if (!grid.isEmpty()) {
                pasteGrid(sheet, grid);
                return;
            }
        }
    }
    if (data->hasText()) {
        const QString text = data->text();
        if (!text.isEmpty()) {
            pasteGrid(sheet, cellsFromPlainText(text));
            return;
        }
    }
    // The image is encoded as PNG in memory. A null image or a failed encode falls through to the
    // error.
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        QByteArray png;
        QBuffer buffer(&png);
        if (!image.isNull() && buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG")) {
            const platform::Picture picture { png, QStringLiteral("image/png"), image.width(), image.height() };
            const int rows = placePictures(sheet, sheet.selectedRow(), sheet.selectedColumn(), { picture });
            sheet.select(sheet.selectedRow() + rows, sheet.selectedColumn());
            return;
        }
    }
    // The message lists the formats that were offered, so a caller can see what the clipboard
    // held.
    throw automation::AutomationError(
        QStringLiteral("Nothing to paste: the clipboard holds no cells, text or pictures that a sheet can take "
                       "(formats found: %1).")
            .arg(data->formats().join(QStringLiteral(", "))));
}

void pasteClipboardAtSelection(Worksheet &sheet)
{
    // systemClipboard throws before any paste when there is no graphical session.
    pasteAtSelection(sheet, systemClipboard().mimeData());
}

} // namespace servers::sheet
