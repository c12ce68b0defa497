/*
 * A widget row that collects search options and turns clicks and keys into signals; it does no
 * searching itself. The owner answers findRequested(backwards) by reading options(), and reports
 * the outcome back through setMessage. Both the close button and Escape hide the bar and emit
 * closed.
 */
#include "servers/sheet/FindBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace servers::sheet {

FindBar::FindBar(QWidget *parent)
    : QWidget(parent)
    , m_text(new QLineEdit(this))
    , m_matchCase(new QCheckBox(QStringLiteral("Match case"), this))
    , m_wholeCell(new QCheckBox(QStringLiteral("Entire cell"), this))
    , m_allSheets(new QCheckBox(QStringLiteral("All sheets"), this))
    , m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("findBar"));
    m_text->setObjectName(QStringLiteral("findText"));
    m_text->setPlaceholderText(QStringLiteral("Find"));
    m_text->setClearButtonEnabled(true);
    // The filter sees Enter and Escape before the line edit handles them.
    m_text->installEventFilter(this);
    m_matchCase->setObjectName(QStringLiteral("findMatchCase"));
    m_wholeCell->setObjectName(QStringLiteral("findWholeCell"));
    m_allSheets->setObjectName(QStringLiteral("findAllSheets"));
    // By default a search covers every sheet.
    m_allSheets->setChecked(true);
    m_message->setObjectName(QStringLiteral("findMessage"));
    auto *previous = new QToolButton(this);
    previous->setArrowType(Qt::UpArrow);
    previous->setToolTip(QStringLiteral("Find Previous (Shift+F3)"));
    auto *next = new QToolButton(this);
    next->setArrowType(Qt::DownArrow);
    next->setToolTip(QStringLiteral("Find Next (F3)"));
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("\u2715"));
    close->setToolTip(QStringLiteral("Close the find bar (Escape)"));
    close->setAutoRaise(true);
    // The up arrow searches backwards, so it emits true.
    connect(previous, &QToolButton::clicked, this, [this] { emit findRequested(true); });
    connect(next, &QToolButton::clicked, this, [this] { emit findRequested(false); });
    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        emit closed();
    });
    // textEdited fires only for user edits, so the old result message goes away as soon as the
    // user types.
    connect(m_text, &QLineEdit::textEdited, this, [this] { m_message->clear(); });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_text, 1);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(m_matchCase);
    layout->addWidget(m_wholeCell);
    layout->addWidget(m_allSheets);
    layout->addWidget(m_message, 1);
    layout->addWidget(close);
}

SearchOptions FindBar::options() const
{
    SearchOptions options;
    options.text = m_text->text();
    options.matchCase = m_matchCase->isChecked();
    options.wholeCell = m_wholeCell->isChecked();
    options.allSheets = m_allSheets->isChecked();
    return options;
}

void FindBar::open()
{
    show();
    m_text->setFocus();
    // Selecting the text lets the next search term replace the last one.
    m_text->selectAll();
}

void FindBar::setMessage(const QString &message)
{
    m_message->setText(message);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses in the text field are handled; every other event goes on as usual.
    if (watched != m_text || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape) {
        hide();
        emit closed();
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Holding Shift makes the search go backwards; returning true keeps the key from reaching
        // the line edit.
        emit findRequested(key->modifiers() & Qt::ShiftModifier);
        return true;
    }
    return false;
}

} // namespace servers::sheet
