#pragma once

#include <QWidget>

class QLineEdit;

namespace servers::sheet {

// The line above the grid: a box with the current cell's reference, which takes a typed reference
// to jump to, and the current cell's whole text, which can be edited there.
class ContentLine final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentLine)

public:
    explicit ContentLine(QWidget *parent = nullptr);

    // Shows a cell: its reference ("B12" or "A1:C3") and its text. Text the user is typing is kept.
    void showCell(const QString &reference, const QString &text);

    QLineEdit *referenceBox() const { return m_reference; }
    QLineEdit *textBox() const { return m_text; }

signals:
    // The user typed a reference and pressed Enter.
    void jumpRequested(const QString &reference);
    // The user changed the text and pressed Enter.
    void textCommitted(const QString &text);
    // The user left a box with Escape or Enter: the grid takes the keyboard again.
    void done();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_reference = nullptr;
    QLineEdit *m_text = nullptr;
    QString m_shownReference;
    QString m_shownText;
};

} // namespace servers::sheet
