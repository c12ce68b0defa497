#pragma once

#include <QLine>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;

namespace platform {
class Clock;
}

namespace app {

// The start-up splash: the first picture of the folder "Splash" beside the program, shown for a
// few seconds without border or title bar, with a box to turn it off for later starts.
class Splash final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Splash)

public:
    // Where everything goes for a picture of a given natural size; all figures in twips.
    struct Layout
    {
        QSize window;
        QSize image;
        int checkLeft = 0;
        int checkTop = 0;
        // Left, top, right and bottom frame lines (cut off at the window's edge when drawn).
        std::array<QLine, 4> lines;
    };
    static constexpr int kCheckHeightTwips = 375;
    static constexpr double kShowSeconds = 4.0;
    static Layout layoutFor(const QSize &pictureTwips);

    // `stopRequested` ends a wait at once (the main window has closed meanwhile).
    Splash(const platform::Clock &clock, QString programFolder, std::function<bool()> stopRequested = {},
        QWidget *parent = nullptr);

    // Shows the splash for its full time and hides it again; returns at once when the user has
    // turned it off or there is no picture.
    void SplashShow();
    // Returns when the seconds have passed on the steady clock, processing window events meanwhile.
    void WaitSeconds(double seconds);
    // The picture SplashShow shows: the first visible regular file of "Splash" in name order,
    // letter case ignored; empty when there is none.
    QString picturePath() const;

    QLabel *Image1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QWidget *Line1 = nullptr;
    QWidget *Line2 = nullptr;
    QWidget *Line3 = nullptr;
    QWidget *Line4 = nullptr;

public slots:
    void Check1_Click();

private:
    const platform::Clock &m_clock;
    QString m_programFolder;
    std::function<bool()> m_stopRequested;
};

} // namespace app
