#pragma once

#include <QPushButton>

namespace app {

// A push button with a picture above its caption; the caption wraps onto several lines when the
// button is narrower than it (as "Move Up" and "Move Down" are).
class PictureButton final : public QPushButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureButton)

public:
    PictureButton(const QIcon &picture, const QString &caption, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace app
