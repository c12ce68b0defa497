/*
 * Holds the file list's texts as a flat QStringList and shows them to views as a single-column
 * list model with a settable heading. Each edit wraps its change in the begin/end calls or the
 * dataChanged signal that Qt views need to stay in step. The edit methods check no bounds and
 * leave that to FileList.
 */
#include "filelist/FileListModel.h"

namespace filelist {

FileListModel::FileListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int FileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_texts.size());
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    // Invalid indexes and indexes with a parent are rejected, and only the display and edit roles
    // give the text.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return m_texts.at(index.row());
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section != 0 || orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractListModel::headerData(section, orientation, role);
    return m_title;
}

Qt::ItemFlags FileListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void FileListModel::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

void FileListModel::insertTexts(int row, const QStringList &texts)
{
    // An empty insert returns early, since beginInsertRows needs last to be at least first.
    // Inserting 3 texts at row 2 announces rows 2 to 4.
    if (texts.isEmpty())
        return;
    beginInsertRows(QModelIndex(), row, row + int(texts.size()) - 1);
    for (qsizetype i = 0; i < texts.size(); ++i)
        m_texts.insert(row + i, texts.at(i));
    endInsertRows();
}

void FileListModel::removeText(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    m_texts.removeAt(row);
    endRemoveRows();
}

void FileListModel::setText(int row, const QString &text)
{
    m_texts[row] = text;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, { Qt::DisplayRole, Qt::EditRole });
}

void FileListModel::clear()
{
    // A model reset rather than row removals, so attached views drop every row at once.
    beginResetModel();
    m_texts.clear();
    endResetModel();
}

} // namespace filelist
