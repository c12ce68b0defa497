/*
 * Draws and drives a scrollable strip of sheet tabs. `setNames` stores the names and forgets the
 * measured widths of changed tabs. `m_first` marks the first tab in view, and `layoutTabs`
 * rebuilds `m_shown` from it until the width is filled, measuring only those tabs. Painting and
 * hit-testing read only `m_shown`. Renaming uses a line edit created on demand and watched through
 * `eventFilter`; Enter emits `renameRequested`, and the owner then calls `closeEditor`.
 * `showSheetList` opens a throwaway popup that lists and filters every name.
 */
#include "servers/sheet/SheetTabStrip.h"

#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace servers::sheet {

namespace {
constexpr int kTabPadding = 12;
constexpr int kMinTabWidth = 40;
constexpr int kListRows = 20;
} // namespace

SheetTabStrip::SheetTabStrip(QWidget *parent)
    : QWidget(parent)
    , m_previous(new QToolButton(this))
    , m_next(new QToolButton(this))
    , m_list(new QToolButton(this))
{
    setObjectName(QStringLiteral("sheetTabs"));
    setFocusPolicy(Qt::NoFocus);
    m_previous->setArrowType(Qt::LeftArrow);
    m_previous->setToolTip(QStringLiteral("Scroll the sheet tabs to the left"));
    m_next->setArrowType(Qt::RightArrow);
    m_next->setToolTip(QStringLiteral("Scroll the sheet tabs to the right"));
    m_list->setObjectName(QStringLiteral("sheetListButton"));
    m_list->setText(QStringLiteral("\u2261"));
    m_list->setToolTip(QStringLiteral("All sheets"));
    for (QToolButton *button : { m_previous, m_next, m_list }) {
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    // `scrollTo` clamps its argument, so pressing an arrow at either end changes nothing.
    connect(m_previous, &QToolButton::clicked, this, [this] { scrollTo(m_first - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { scrollTo(m_first + 1); });
    connect(m_list, &QToolButton::clicked, this, &SheetTabStrip::showSheetList);
}

QSize SheetTabStrip::sizeHint() const
{
    // Only the height carries meaning: the font height plus room for the border and padding.
    return QSize(200, fontMetrics().height() + 10);
}

void SheetTabStrip::setNames(const QStringList &names)
{
    // Resizing keeps the existing widths and marks any new tabs -1. The loop below then clears the
    // widths of positions whose name changed. Example: [A, B] becoming [A, C, D] keeps A's width
    // and re-measures C and D.
    m_widths.resize(static_cast<size_t>(names.size()), -1);
    const qsizetype common = std::min(names.size(), m_names.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (names.at(i) != m_names.at(i))
            m_widths[static_cast<size_t>(i)] = -1;
    }
    m_names = names;
    // An empty list leaves the current index at -1.
    if (m_current >= count())
        m_current = count() - 1;
    m_first = std::clamp(m_first, 0, std::max(0, count() - 1));
    // The editor closes when its tab no longer exists.
    if (m_editing >= count())
        closeEditor();
    ensureVisible(m_current);
    layoutTabs();
}

void SheetTabStrip::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    // The scroll and layout happen even when the tab is already current, so clicking a
    // half-visible tab brings it fully into view.
    ensureVisible(index);
    layoutTabs();
    if (index == m_current)
        return;
    m_current = index;
    update();
    emit currentChanged(index);
}

int SheetTabStrip::tabWidth(int index) const
{
    // The width is cached through the mutable vector even in this const method. Example: a name 10
    // px wide plus 24 px of padding gives 34, which is raised to the 40 px minimum.
    int &width = m_widths[static_cast<size_t>(index)];
    if (width < 0)
        width = std::max(kMinTabWidth, fontMetrics().horizontalAdvance(m_names.at(index)) + 2 * kTabPadding);
    return width;
}

int SheetTabStrip::tabsLeft() const
{
    // This relies on `resizeEvent` having placed the list button, the rightmost of the three
    // buttons.
    return m_list->geometry().right() + 4;
}

void SheetTabStrip::scrollTo(int first)
{
    first = std::clamp(first, 0, std::max(0, count() - 1));
    if (first == m_first)
        return;
    m_first = first;
    layoutTabs();
}

void SheetTabStrip::ensureVisible(int index)
{
    if (index < 0 || index >= count())
        return;
    // A tab to the left of the view simply becomes the first one, with nothing measured.
    if (index < m_first) {
        m_first = index;
        return;
    }
    // Walk back from the tab over as many tabs as fit: only those are measured.
    const int room = width() - tabsLeft();
    int first = index;
    int used = tabWidth(index);
    while (first > m_first && used + tabWidth(first - 1) <= room)
        used += tabWidth(--first);
    m_first = std::max(m_first, first);
}

void SheetTabStrip::layoutTabs()
{
    m_shown.clear();
    int x = tabsLeft();
    // The loop stops once x passes the width, so the last shown tab may be cut off, but it is
    // still listed and can be clicked.
    for (int i = m_first; i < count() && x < width(); ++i) {
        const int w = tabWidth(i);
        m_shown.push_back({ i, QRect(x, 0, w, height() - 1) });
        x += w;
    }
    m_previous->setEnabled(m_first > 0);
    // The right arrow stays enabled while the last tab is not among those shown, even if it is
    // only partly shown.
    m_next->setEnabled(!m_shown.empty() && m_shown.back().index < count() - 1);
    // The editor follows its tab, and it closes when the tab scrolls out of view.
    if (m_editor && m_editing >= 0) {
        const QRect rect = tabRect(m_editing);
        if (rect.isEmpty())
            closeEditor();
        else
            m_editor->setGeometry(rect.adjusted(2, 2, -2, -2));
    }
    update();
}

QRect SheetTabStrip::tabRect(int index) const
{
    for (const ShownTab &tab : m_shown) {
        if (tab.index == index)
            return tab.rect;
    }
    return QRect();
}

int SheetTabStrip::tabAt(const QPoint &position) const
{
    for (const ShownTab &tab : m_shown) {
        if (tab.rect.contains(position))
            return tab.index;
    }
    return -1;
}

void SheetTabStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QColor border = palette().color(QPalette::Mid);
    painter.setPen(border);
    painter.drawLine(0, 0, width(), 0);
    for (const ShownTab &tab : m_shown) {
        const bool current = tab.index == m_current;
        QRect area = tab.rect.adjusted(0, 0, -1, 0);
        // The current tab joins the sheet above it, as on a spreadsheet's strip.
        painter.fillRect(area.adjusted(1, current ? 0 : 1, 0, 0), current ? palette().base() : palette().button());
        painter.setPen(border);
        painter.drawLine(area.topRight(), area.bottomRight());
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        QFont font = painter.font();
        font.setBold(current);
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::WindowText));
        // The name is elided to the tab's width minus 4 px, so it never overflows into the next
        // tab.
        painter.drawText(area, Qt::AlignCenter,
            QFontMetrics(font).elidedText(m_names.at(tab.index), Qt::ElideRight, area.width() - 4));
        font.setBold(false);
        painter.setFont(font);
    }
}

void SheetTabStrip::mousePressEvent(QMouseEvent *event)
{
    const int index = tabAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0)
        setCurrentIndex(index);
    QWidget::mousePressEvent(event);
}

void SheetTabStrip::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int index = tabAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0)
        editTab(index);
}

void SheetTabStrip::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // Example: a y delta of 240 gives 2 steps, so the view scrolls two tabs left.
    const int steps = (delta.y() != 0 ? delta.y() : delta.x()) / 120;
    scrollTo(m_first - (steps != 0 ? steps : (delta.y() + delta.x() > 0 ? -1 : 1)));
    event->accept();
}

void SheetTabStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The buttons are squares of side height - 2, laid out left to right from x = 1. This must
    // happen before `ensureVisible`, because `tabsLeft` reads the list button's geometry.
    const int side = height() - 2;
    int x = 1;
    for (QToolButton *button : { m_previous, m_next, m_list }) {
        button->setGeometry(x, 1, side, side);
        x += side;
    }
    ensureVisible(m_current);
    layoutTabs();
}

void SheetTabStrip::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // A new font or style makes every cached width stale.
        std::fill(m_widths.begin(), m_widths.end(), -1);
        layoutTabs();
    }
    QWidget::changeEvent(event);
}

void SheetTabStrip::editTab(int index)
{
    if (index < 0 || index >= count())
        return;
    setCurrentIndex(index);
    // The editor is created once per editing session, and the event filter is installed on it
    // then.
    if (!m_editor) {
        m_editor = new QLineEdit(this);
        m_editor->setObjectName(QStringLiteral("sheetNameEditor"));
        m_editor->installEventFilter(this);
    }
    // `m_editing` is set before the layout, so `layoutTabs` places the editor over that tab.
    m_editing = index;
    ensureVisible(index);
    layoutTabs();
    m_editor->setText(m_names.at(index));
    m_editor->selectAll();
    m_editor->show();
    m_editor->setFocus();
}

void SheetTabStrip::closeEditor()
{
    m_editing = -1;
    // Hiding the editor moves the focus away, and that focus-out comes back here: forget the editor first.
    if (QLineEdit *editor = std::exchange(m_editor, nullptr)) {
        editor->hide();
        editor->deleteLater();
    }
}

QLineEdit *SheetTabStrip::editor() const
{
    return m_editor;
}

bool SheetTabStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor)
        return false;
    if (event->type() == QEvent::FocusOut) {
        // A box explaining a refused name takes the focus for a moment; anything else ends the editing.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Keeping the editor open on these two focus reasons is what lets the owner show a refusal
        // box and still leave the editor open.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            closeEditor();
        // Returning false lets the line edit handle its own focus-out as usual.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Escape) {
        closeEditor();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter is consumed and the editor stays open; it closes only when the owner calls
        // `closeEditor` after accepting the name.
        emit renameRequested(m_editing, m_editor->text());
        return true;
    }
    return false;
}

void SheetTabStrip::showSheetList()
{
    // With `WA_DeleteOnClose`, closing the popup deletes it along with the models and widgets
    // parented to it.
    auto *popup = new QFrame(this, Qt::Popup);
    popup->setObjectName(QStringLiteral("sheetList"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    auto *filter = new QLineEdit(popup);
    filter->setPlaceholderText(QStringLiteral("Type to filter the sheets"));
    filter->setClearButtonEnabled(true);
    auto *list = new QListView(popup);
    list->setUniformItemSizes(true); // ten thousand names without measuring each
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model copies the names at opening time, so a later `setNames` does not reach an open
    // popup.
    auto *names = new QStringListModel(m_names, popup);
    auto *filtered = new QSortFilterProxyModel(popup);
    filtered->setSourceModel(names);
    filtered->setFilterCaseSensitivity(Qt::CaseInsensitive);
    list->setModel(filtered);
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(filter);
    layout->addWidget(list);
    connect(filter, &QLineEdit::textChanged, filtered, &QSortFilterProxyModel::setFilterFixedString);
    const auto choose = [this, popup, filtered](const QModelIndex &index) {
        // The filtered row is mapped back to the sheet's own index, and the popup closes before
        // the tab changes.
        const int sheet = filtered->mapToSource(index).row();
        popup->close();
        setCurrentIndex(sheet);
    };
    // Using the popup as the context object means these connections end with the popup.
    connect(list, &QListView::activated, popup, choose);
    connect(list, &QListView::clicked, popup, choose);
    // Enter in the filter picks the highlighted row, or the first match when no row is
    // highlighted.
    connect(filter, &QLineEdit::returnPressed, popup, [list, filtered, choose] {
        if (filtered->rowCount() > 0)
            choose(filtered->index(list->currentIndex().isValid() ? list->currentIndex().row() : 0, 0));
    });
    if (m_current >= 0) {
        // The filter is still empty here, so proxy rows line up with sheet indexes.
        list->setCurrentIndex(filtered->index(m_current, 0));
        list->scrollTo(list->currentIndex(), QAbstractItemView::PositionAtCenter);
    }
    const int rowHeight = list->fontMetrics().height() + 4;
    // Example: 3 sheets with 20 px rows and a 24 px filter give 60 + 24 + 12 = 96 px of height;
    // the row count is capped at 20 and is never below 1.
    popup->resize(280, std::min(kListRows, std::max(1, count())) * rowHeight + filter->sizeHint().height() + 12);
    const QPoint below = m_list->mapToGlobal(QPoint(0, 0));
    // The popup's bottom edge meets the list button's top, so the popup opens upward over the
    // grid.
    popup->move(below.x(), below.y() - popup->height());
    popup->show();
    filter->setFocus();
}

} // namespace servers::sheet
