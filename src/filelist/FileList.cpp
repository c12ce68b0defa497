/*
 * Keeps the file list's rows in a FileListModel and its selection in a QItemSelectionModel over
 * that model, turning the list's 1-based row numbers into the model's 0-based ones. Every
 * operation given a row number first passes checkRow, which throws ListError, so the model's own
 * edits never see a bad row. Scrolling, point lookup and focus go to the optional RowView.
 */
#include "filelist/FileList.h"

namespace filelist {

// m_model is declared before m_selection, so it already exists when the selection model is bound
// to it.
FileList::FileList()
    : m_selection(&m_model)
{ }

void FileList::append(const QString &text)
{
    m_model.insertTexts(count(), { text });
}

void FileList::appendAll(const QStringList &texts)
{
    m_model.insertTexts(count(), texts);
}

int FileList::count() const
{
    return m_model.rowCount();
}

QString FileList::text(int row) const
{
    checkRow(row, count());
    return m_model.texts().at(row - 1);
}

QStringList FileList::texts() const
{
    return m_model.texts();
}

int FileList::selectedPosition() const
{
    // The first selected row in the selection's own order, as the list widget reported it.
    const QModelIndexList selected = m_selection.selectedIndexes();
    if (selected.isEmpty())
        return 0;
    return selected.first().row() + 1;
}

QString FileList::selectedText() const
{
    const int row = selectedPosition();
    if (row == 0)
        throw ListError("No row of the file list is selected.");
    return text(row);
}

void FileList::insert(int row, const QString &text)
{
    checkRow(row, count() + 1);
    m_model.insertTexts(row - 1, { text });
}

void FileList::remove(int row)
{
    checkRow(row, count());
    m_model.removeText(row - 1);
}

void FileList::setText(int row, const QString &text)
{
    checkRow(row, count());
    m_model.setText(row - 1, text);
}

void FileList::select(int row)
{
    checkRow(row, count());
    m_selection.setCurrentIndex(m_model.index(row - 1), QItemSelectionModel::ClearAndSelect);
}

void FileList::scrollIntoView(int row)
{
    checkRow(row, count());
    if (m_view)
        m_view->scrollToRow(row - 1);
}

int FileList::rowAt(const QPoint &viewportPoint) const
{
    // The view's -1 for no row becomes 0, and so does having no view.
    return m_view ? m_view->rowAt(viewportPoint) + 1 : 0;
}

void FileList::clear()
{
    m_model.clear();
}

void FileList::focus()
{
    if (m_view)
        m_view->focusRows();
}

void FileList::checkRow(int row, int last) const
{
    // last is count() for existing rows and count() + 1 for insert. With 3 rows, insert(4) appends
    // and insert(5) throws.
    if (row < 1 || row > last) {
        throw ListError(
            QStringLiteral("Invalid row number %1: the file list has %2 rows.").arg(row).arg(count()).toStdString());
    }
}

} // namespace filelist
