/*
 * Shows the current cell in two line edits, a reference box and a text box, and turns the user's
 * typing into signals. showCell stores the values it shows, and the event filter on both boxes
 * puts those stored values back when the user leaves with Escape or without Enter. Enter on the
 * reference box emits done then jumpRequested; Enter on a changed text emits done then
 * textCommitted.
 */
#include "servers/sheet/ContentLine.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

#include <limits>

namespace servers::sheet {

ContentLine::ContentLine(QWidget *parent)
    : QWidget(parent)
    , m_reference(new QLineEdit(this))
    , m_text(new QLineEdit(this))
{
    setObjectName(QStringLiteral("contentLine"));
    m_reference->setObjectName(QStringLiteral("referenceBox"));
    // Half the advance of a long sheet-and-cell reference, plus 24 pixels of padding.
    m_reference->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("'Sheet10'!XFD1048576")) / 2 + 24);
    m_reference->setToolTip(QStringLiteral("Type a cell or range (C5000, Sheet2!A1) and press Enter to go there"));
    m_text->setObjectName(QStringLiteral("contentText"));
    // A cell may hold more than a line edit takes by default; a cut text would be written back cut.
    m_text->setMaxLength(std::numeric_limits<int>::max());
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    layout->addWidget(m_reference);
    layout->addWidget(m_text, 1);
    // Both boxes report to eventFilter, so it sees their focus and key events before the line
    // edits do.
    m_reference->installEventFilter(this);
    m_text->installEventFilter(this);
}

void ContentLine::showCell(const QString &reference, const QString &text)
{
    m_shownReference = reference;
    // A focused reference box keeps what the user is typing; the new reference is still stored so
    // Escape or focus loss can restore it.
    if (!m_reference->hasFocus())
        m_reference->setText(reference);
    m_shownText = text;
    // Text that is focused and modified is the user's edit and is kept. Otherwise the cursor goes
    // to 0 so a long text shows its start.
    if (!m_text->hasFocus() || !m_text->isModified()) {
        m_text->setText(text);
        m_text->setModified(false);
        m_text->setCursorPosition(0);
    }
}

bool ContentLine::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // Another window or a menu taking the focus leaves the typing as it is.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // Leaving a box without Enter keeps nothing of what was typed there.
        if (watched == m_reference) {
            m_reference->setText(m_shownReference);
        } else if (m_text->isModified()) {
            m_text->setText(m_shownText);
            m_text->setModified(false);
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Escape) {
        m_reference->setText(m_shownReference);
        m_text->setText(m_shownText);
        m_text->setModified(false);
        emit done();
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (watched == m_reference) {
        const QString typed = m_reference->text();
        // The box is reset before the signals, so it shows the current cell whatever the jump
        // does.
        m_reference->setText(m_shownReference);
        emit done();
        emit jumpRequested(typed);
    } else if (watched == m_text) {
        // The flag is read before it is cleared: Enter on unchanged text emits only done and
        // writes nothing back.
        const bool changed = m_text->isModified();
        const QString typed = m_text->text();
        m_text->setModified(false);
        emit done();
        if (changed)
            emit textCommitted(typed);
    }
    return true;
}

} // namespace servers::sheet
