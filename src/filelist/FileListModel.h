#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

namespace filelist {

// The rows of the file list: one document path per row, numbered from 0 here (the list's own
// operations count from 1). Rows can be selected but not edited, dragged or given children; the
// single column's heading is the title.
class FileListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileListModel)

public:
    explicit FileListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The column heading; empty until the window sets it.
    void setTitle(const QString &title);

    const QStringList &texts() const { return m_texts; }
    // The edits take rows that exist (insertTexts: 0 to rowCount()); the list checks before.
    void insertTexts(int row, const QStringList &texts);
    void removeText(int row);
    void setText(int row, const QString &text);
    void clear();

private:
    QStringList m_texts;
    QString m_title;
};

} // namespace filelist
