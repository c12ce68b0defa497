#pragma once

#include "app/ExactProgressBar.h"
#include "app/FileListView.h"
#include "app/FormPointer.h"
#include "app/SkinFramework.h"
#include "filelist/FileList.h"
#include "platform/EventPump.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class QGroupBox;
class QLineEdit;

class QPushButton;
class QRadioButton;

namespace automation {
class ClassRegistry;
}
namespace platform {
class Clock;
class Prompts;
class Random;
class Shell;
} // namespace platform

namespace app {

// What the main window is given from outside: the seams to the desktop, the automation classes
// and the program folder that holds the companion files.
struct Form1Dependencies
{
    platform::Prompts &prompts;
    platform::Shell &shell;
    platform::Random &random;
    platform::Clock &clock;
    automation::ClassRegistry &registry;
    QString programFolder;
};

// The main window: the file list, the option groups, the delimiter box, the progress bar and the
// seven push buttons, with one handler per control event under its given name.
class Form1 final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Form1)

public:
    explicit Form1(const Form1Dependencies &dependencies, QWidget *parent = nullptr);
    ~Form1() override;

    // The start-up sequence; runs once, before the window is first shown.
    void Form_Load();

    // The controls, by their given names.
    FileListView *ListView1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLineEdit *Text1 = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QRadioButton *Option3 = nullptr;
    QRadioButton *Option4 = nullptr;
    QRadioButton *Option5 = nullptr;
    QRadioButton *Option6 = nullptr;
    QRadioButton *Option7 = nullptr;
    QRadioButton *Option8 = nullptr;
    ExactProgressBar *ProgressBar1 = nullptr;
    QPushButton *PushButton1 = nullptr;
    QPushButton *PushButton2 = nullptr;
    QPushButton *PushButton3 = nullptr;
    QPushButton *PushButton4 = nullptr;
    QPushButton *PushButton5 = nullptr;
    QPushButton *PushButton6 = nullptr;
    QPushButton *PushButton7 = nullptr;

    // Option button n (1 to 8).
    QRadioButton *option(int number) const;
    filelist::FileList &fileList() { return m_fileList; }
    FormPointer &pointer() { return m_pointer; }
    SkinFramework &skinFramework() { return m_skin; }
    const Form1Dependencies &dependencies() const { return m_deps; }
    // Long handlers check this after every turn of the event loop.
    platform::QtEventPump &eventPump() { return m_pump; }

public slots:
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    void PushButton7_Click();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Option5_Click();
    void Option6_Click();
    void Option7_Click();
    void Option8_Click();
    void Text1_Change();
    void ListView1_DblClick();
    void ListView1_KeyDown(int key, Qt::KeyboardModifiers modifiers, bool *handled);
    // Whether dragged data may be dropped on the list (false shows the no-drop pointer).
    bool ListView1_OLEDragOver(const QMimeData *data);
    void ListView1_OLEDragDrop(const QMimeData *data);

signals:
    // The window is closing: the program ends (result windows of the spreadsheet server stay).
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void Form_Unload();
    void writeFormatGroup();
    void writeModeGroup();
    // Assigns a restored value the way the original control did: yes selects the button and runs
    // its click handler when it was not selected; no only clears it.
    void assignOption(QRadioButton *button, bool value);

    Form1Dependencies m_deps;
    filelist::FileList m_fileList;
    FormPointer m_pointer;
    SkinFramework m_skin;
    platform::QtEventPump m_pump;
    QButtonGroup *m_formatGroup = nullptr;
    QButtonGroup *m_modeGroup = nullptr;
};

} // namespace app
