#pragma once

#include <QPixmap>
#include <QTableView>

#include <vector>

namespace servers::sheet {

class Worksheet;

// The grid of the result window: uniform row heights (so a million rows cost nothing) and the
// sheet's pictures drawn over the cells they are anchored at, scaled down when larger than the view.
class SheetView final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SheetView)

public:
    explicit SheetView(QWidget *parent = nullptr);

    // The sheet whose pictures are drawn (nullptr: none). Call again when its pictures changed.
    void setPictureSource(const Worksheet *sheet);

    // Where picture `index` of the sheet is drawn, in viewport coordinates (empty when unknown).
    QRect pictureRect(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct ShownPicture
    {
        bool decoded = false;
        QPixmap pixmap; // as decoded; null when the data is not a picture
        QPixmap scaled; // cached for the last size drawn
    };

    const ShownPicture &decoded(int index);
    QSize displaySize(int index);

    const Worksheet *m_sheet = nullptr;
    std::vector<ShownPicture> m_pictures;
};

} // namespace servers::sheet
