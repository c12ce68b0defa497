#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

class QLineEdit;
class QToolButton;

namespace servers::sheet {

// The sheet tabs below the grid. Only the tabs in view are measured and laid out, so a workbook of
// ten thousand sheets shows as fast as one of three. Arrows and the mouse wheel scroll the tabs, a
// button lists all sheets to jump to, and a double-click opens a tab's name for renaming.
class SheetTabStrip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SheetTabStrip)

public:
    explicit SheetTabStrip(QWidget *parent = nullptr);

    // The tabs' names in order; tabs whose name changed are measured again when next shown.
    void setNames(const QStringList &names);
    int count() const { return static_cast<int>(m_names.size()); }
    QString tabText(int index) const { return m_names.value(index); }

    int currentIndex() const { return m_current; }
    // Makes the tab current and scrolls it into view; emits currentChanged when it changed.
    void setCurrentIndex(int index);
    // The first tab in view.
    int firstShownTab() const { return m_first; }
    // Where the tab is drawn; empty when it is scrolled out of view.
    QRect tabRect(int index) const;

    // Opens the editor for the tab's name over the tab.
    void editTab(int index);
    // Closes the editor (after a rename was accepted).
    void closeEditor();
    // The open name editor, or nullptr.
    QLineEdit *editor() const;
    // Shows the list of all sheets below the list button; choosing one makes it current.
    void showSheetList();

    QSize sizeHint() const override;

signals:
    void currentChanged(int index);
    // The user typed a new name for the tab and pressed Enter; the owner checks and applies it.
    void renameRequested(int index, const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ShownTab
    {
        int index;
        QRect rect;
    };

    int tabWidth(int index) const;
    void scrollTo(int first);
    void ensureVisible(int index);
    void layoutTabs();
    int tabAt(const QPoint &position) const;
    int tabsLeft() const;

    QStringList m_names;
    mutable std::vector<int> m_widths; // measured widths, -1 until a tab is first shown
    std::vector<ShownTab> m_shown;
    int m_current = -1;
    int m_first = 0;
    int m_editing = -1;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_list = nullptr;
    QLineEdit *m_editor = nullptr;
};

} // namespace servers::sheet
