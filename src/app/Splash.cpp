#include "app/Splash.h"

#include "app/SettingKeys.h"
#include "app/SettingsStore.h"
#include "app/StartupSteps.h"
#include "platform/Clock.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <cmath>

namespace app {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kBandTwips = 300;
// Far beyond any window: the lines reach to the edge and are cut off there.
constexpr int kLineEndTwips = 10000;

int px(int twips)
{
    return static_cast<int>(std::lround(twips / static_cast<double>(kTwipsPerPixel)));
}

QFont checkFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    font.setBold(true);
    return font;
}

void paintBackground(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A horizontal or vertical line one pixel wide, as a widget placed over the picture.
void placeLine(QWidget *line, const QLine &twips)
{
    const int left = px(std::min(twips.x1(), twips.x2()));
    const int top = px(std::min(twips.y1(), twips.y2()));
    const int width = std::max(1, px(std::abs(twips.dx())));
    const int height = std::max(1, px(std::abs(twips.dy())));
    line->setGeometry(left, top, width, height);
    line->raise();
}

} // namespace

Splash::Layout Splash::layoutFor(const QSize &pictureTwips)
{
    const int w = pictureTwips.width();
    const int h = pictureTwips.height() + kBandTwips;
    Layout layout;
    layout.image = QSize(w, h);
    layout.window = QSize(w, h);
    layout.checkLeft = 120;
    layout.checkTop = h - kCheckHeightTwips - 20;
    layout.lines = { QLine(0, 0, 0, kLineEndTwips), QLine(0, 0, kLineEndTwips, 0),
        QLine(w - 10, 0, w - 10, kLineEndTwips), QLine(0, h - 10, kLineEndTwips, h - 10) };
    return layout;
}

Splash::Splash(
    const platform::Clock &clock, QString programFolder, std::function<bool()> stopRequested, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_clock(clock)
    , m_programFolder(std::move(programFolder))
    , m_stopRequested(std::move(stopRequested))
{
    setObjectName(QStringLiteral("Splash"));
    setWindowTitle(QStringLiteral("Form2"));
    paintBackground(this, QPalette::Window, Qt::white);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setScaledContents(false);

    Check1 = new QCheckBox(QStringLiteral("Hide this at next startup"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setFont(checkFont());
    Check1->setGeometry(px(120), 0, px(4215), px(kCheckHeightTwips));
    // A button fills its background from the button colour, not the window colour.
    paintBackground(Check1, QPalette::Window, Qt::white);
    paintBackground(Check1, QPalette::Button, Qt::white);
    connect(Check1, &QCheckBox::clicked, this, &Splash::Check1_Click);

    const QColor lineColour = palette().color(QPalette::WindowText);
    int number = 1;
    for (QWidget **line : { &Line1, &Line2, &Line3, &Line4 }) {
        *line = new QWidget(this);
        (*line)->setObjectName(QStringLiteral("Line%1").arg(number++));
        paintBackground(*line, QPalette::Window, lineColour);
    }
}

QString Splash::picturePath() const
{
    const QDir folder(m_programFolder + QStringLiteral("/Splash"));
    // Hidden entries (names with a leading dot) and folders are left out, as the listing's
    // attribute mask does.
    const QStringList names = folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (names.isEmpty())
        return QString();
    return folder.filePath(names.first());
}

void Splash::SplashShow()
{
    bool isNumber = false;
    const double showAgain = SettingsStore::ReadSetting(settingKeys::kShowAgain, 0).trimmed().toDouble(&isNumber);
    // A value that is no number has no meaning; it reads like the default, so the splash shows.
    if (isNumber && showAgain != 0.0)
        return;

    // Without a file name the bare folder would pass the existence test, and a folder is no picture.
    const QString path = picturePath();
    if (path.isEmpty() || !FileExists(path))
        return;
    const QPixmap picture(path);
    if (picture.isNull())
        return;

    setWindowTitle(QStringLiteral("Paragrid"));
    const Layout layout = layoutFor(picture.size() * kTwipsPerPixel);
    Image1->setPixmap(picture);
    Image1->setGeometry(0, 0, px(layout.image.width()), px(layout.image.height()));
    setFixedSize(px(layout.window.width()), px(layout.window.height()));
    Check1->move(px(layout.checkLeft), px(layout.checkTop));
    Check1->raise();
    const std::array<QWidget *, 4> lines { Line1, Line2, Line3, Line4 };
    for (std::size_t i = 0; i < lines.size(); ++i)
        placeLine(lines[i], layout.lines[i]);

    show();
    CenterOnScreen(this);
    WaitSeconds(kShowSeconds);
    hide();
}

void Splash::WaitSeconds(double seconds)
{
    const qint64 start = m_clock.steadyMilliseconds();
    // A short timer wakes the loop when no other event comes, so waiting does not spin the processor.
    QTimer wake;
    wake.start(15);
    while (static_cast<double>(m_clock.steadyMilliseconds() - start) < seconds * 1000.0) {
        if (m_stopRequested && m_stopRequested())
            return;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void Splash::Check1_Click()
{
    SettingsStore::WriteSetting(
        settingKeys::kShowAgain, Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace app
