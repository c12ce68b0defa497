#pragma once

#include "servers/sheet/SheetSearch.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace servers::sheet {

// The find bar below the grid: the text to look for, match case, entire cell, all sheets, and
// buttons for the next and the previous match. Enter finds the next, Shift+Enter the previous,
// Escape closes the bar.
class FindBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindBar)

public:
    explicit FindBar(QWidget *parent = nullptr);

    SearchOptions options() const;
    // Shows the bar with the text selected for typing over.
    void open();
    // Says how the last search went ("" while none was made).
    void setMessage(const QString &message);

signals:
    void findRequested(bool backwards);
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_text = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeCell = nullptr;
    QCheckBox *m_allSheets = nullptr;
    QLabel *m_message = nullptr;
};

} // namespace servers::sheet
