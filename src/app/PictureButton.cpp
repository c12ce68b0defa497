/*
 * Paints a push button as the style's bare bevel, then its picture centred at the top and its
 * caption wrapped beneath.
 */
#include "app/PictureButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace app {

PictureButton::PictureButton(const QIcon &picture, const QString &caption, QWidget *parent)
    : QPushButton(picture, caption, parent)
{
    setIconSize(QSize(32, 32));
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The bevel only; picture and caption are laid out below.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    // Inset 3 pixels at the sides and bottom and 6 at the top; on an 80-pixel-wide button the
    // 32-pixel picture starts at x = 3 + (74 - 32) / 2 = 24.
    const QRect area = rect().adjusted(3, 6, -3, -3);
    const QSize picture = iconSize();
    const QRect pictureRect(
        area.left() + (area.width() - picture.width()) / 2, area.top(), picture.width(), picture.height());
    icon().paint(&painter, pictureRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);

    // The caption starts 4 pixels under the picture and fills the rest of the area.
    const QRect textRect(area.left(), pictureRect.bottom() + 4, area.width(), area.bottom() - pictureRect.bottom() - 4);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
}

} // namespace app
