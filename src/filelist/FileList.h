#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <stdexcept>

class QTreeWidget;

namespace filelist {

// A list operation asked for a row that is not there.
class ListError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The file list ListView1: an ordered list of document paths, one per row, numbered from 1 at the
// top. A row carries its text and nothing else; the list never sorts, checks or normalises.
// Operations on a row that does not exist throw ListError.
class FileList final
{
public:
    explicit FileList(QTreeWidget *view);

    QTreeWidget *view() const { return m_view; }

    void append(const QString &text);
    void appendAll(const QStringList &texts);
    int count() const;
    QString text(int row) const;
    // Every row's text, top to bottom.
    QStringList texts() const;
    // The selected row's position, 0 when none is selected.
    int selectedPosition() const;
    // The selected row's text; throws when none is selected.
    QString selectedText() const;
    // Inserts at position 1 to count + 1; the rows from there move down.
    void insert(int row, const QString &text);
    void remove(int row);
    void setText(int row, const QString &text);
    void select(int row);
    void scrollIntoView(int row);
    // The row at a point in the list's viewport coordinates, 0 when there is none.
    int rowAt(const QPoint &viewportPoint) const;
    void clear();
    void focus();

private:
    void checkRow(int row, int last) const;

    QTreeWidget *m_view;
};

} // namespace filelist
