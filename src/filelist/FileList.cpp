#include "filelist/FileList.h"

#include <QTreeWidget>

namespace filelist {

FileList::FileList(QTreeWidget *view)
    : m_view(view)
{ }

void FileList::append(const QString &text)
{
    auto *item = new QTreeWidgetItem(QStringList { text });
    m_view->addTopLevelItem(item);
}

void FileList::appendAll(const QStringList &texts)
{
    QList<QTreeWidgetItem *> items;
    items.reserve(texts.size());
    for (const QString &text : texts)
        items.append(new QTreeWidgetItem(QStringList { text }));
    m_view->addTopLevelItems(items);
}

int FileList::count() const
{
    return m_view->topLevelItemCount();
}

QString FileList::text(int row) const
{
    checkRow(row, count());
    return m_view->topLevelItem(row - 1)->text(0);
}

QStringList FileList::texts() const
{
    QStringList result;
    const int rows = count();
    result.reserve(rows);
    for (int i = 0; i < rows; ++i)
        result.append(m_view->topLevelItem(i)->text(0));
    return result;
}

int FileList::selectedPosition() const
{
    const QList<QTreeWidgetItem *> selected = m_view->selectedItems();
    if (selected.isEmpty())
        return 0;
    return m_view->indexOfTopLevelItem(selected.first()) + 1;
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
    m_view->insertTopLevelItem(row - 1, new QTreeWidgetItem(QStringList { text }));
}

void FileList::remove(int row)
{
    checkRow(row, count());
    delete m_view->takeTopLevelItem(row - 1);
}

void FileList::setText(int row, const QString &text)
{
    checkRow(row, count());
    m_view->topLevelItem(row - 1)->setText(0, text);
}

void FileList::select(int row)
{
    checkRow(row, count());
    QTreeWidgetItem *item = m_view->topLevelItem(row - 1);
    m_view->setCurrentItem(item);
    item->setSelected(true);
}

void FileList::scrollIntoView(int row)
{
    checkRow(row, count());
    m_view->scrollToItem(m_view->topLevelItem(row - 1));
}

int FileList::rowAt(const QPoint &viewportPoint) const
{
    QTreeWidgetItem *item = m_view->itemAt(viewportPoint);
    return item ? m_view->indexOfTopLevelItem(item) + 1 : 0;
}

void FileList::clear()
{
    m_view->clear();
}

void FileList::focus()
{
    m_view->setFocus();
}

void FileList::checkRow(int row, int last) const
{
    if (row < 1 || row > last) {
        throw ListError(
            QStringLiteral("Invalid row number %1: the file list has %2 rows.").arg(row).arg(count()).toStdString());
    }
}

} // namespace filelist
