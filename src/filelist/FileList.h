#pragma once

#include "filelist/FileListModel.h"

#include <QItemSelectionModel>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace filelist {

// A list operation asked for a row that is not there.
class ListError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What the list needs of the widget that shows it; rows are counted from 0 here.
class RowView
{
public:
    virtual ~RowView() = default;
    virtual void scrollToRow(int row) = 0;
    // The row at a point in the viewport's coordinates, -1 when there is none.
    virtual int rowAt(const QPoint &viewportPoint) const = 0;
    virtual void focusRows() = 0;
};

// The file list ListView1: an ordered list of document paths, one per row, numbered from 1 at the
// top. A row carries its text and nothing else; the list never sorts, checks or normalises.
// Operations on a row that does not exist throw ListError. The rows and the selection live here; a
// view shows them (model() and selectionModel()) and, once set, takes the scrolling and the focus.
class FileList final
{
public:
    FileList();

    FileListModel *model() { return &m_model; }
    const FileListModel *model() const { return &m_model; }
    QItemSelectionModel *selectionModel() { return &m_selection; }
    // The widget that shows the rows, or none (then scrolling and the focus do nothing and no
    // point is over a row). It must outlive the list or be unset first.
    void setView(RowView *view) { m_view = view; }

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
    // Makes the row the current and only selected one.
    void select(int row);
    void scrollIntoView(int row);
    // The row at a point in the list's viewport coordinates, 0 when there is none.
    int rowAt(const QPoint &viewportPoint) const;
    void clear();
    void focus();

private:
    void checkRow(int row, int last) const;

    FileListModel m_model;
    QItemSelectionModel m_selection;
    RowView *m_view = nullptr;
};

} // namespace filelist
