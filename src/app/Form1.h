#pragma once

#include "app/DragReorder.h"
#include "app/ExactProgressBar.h"
#include "app/FileListView.h"
#include "app/FormPointer.h"
#include "app/PointerFeedback.h"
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
class UpcomingDocuments;
} // namespace platform

namespace app {

class Splash;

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
    // Told which documents a run opens next; may be null.
    platform::UpcomingDocuments *upcoming = nullptr;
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
    // Documents given to the program ("Open With", a second start): added as a drop adds them,
    // folders scanned for every file.
    void openDocuments(const QStringList &paths);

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
    DragReorder &dragReorder() { return m_drag; }
    // The splash window, made by Form_Load (null before).
    Splash *splash() const { return m_splash; }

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

    // Pointer feedback: the hand over the push buttons, the default pointer over the rest of the
    // window; neither replaces the hourglass of long work.
    void PushButton1_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint position);
    void PushButton2_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint position);
    void PushButton3_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint position);
    void PushButton4_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint position);
    void PushButton5_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint position);
    void PushButton6_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint position);
    void PushButton7_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint position);
    void Form_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint position);
    void Frame1_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint position);
    void Frame2_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint position);
    void Option1_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint position);
    void Option2_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint position);
    void Option3_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint position);
    void Option4_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint position);
    void Option5_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint position);
    void Option6_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint position);
    void Option7_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint position);

    // Reordering the list by dragging rows; positions are in the list's viewport coordinates.
    void ListView1_ItemClick(const QModelIndex &index);
    void ListView1_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);
    void ListView1_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint position);
    void ListView1_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);

signals:
    // The window is closing: the program ends (result windows of the spreadsheet server stay).
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    // Routes the pointer moves over the controls, and the list's presses and releases, to the
    // handlers above.
    void hookPointerEvents();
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
    DragReorder m_drag;
    Splash *m_splash = nullptr;
    // Last, so that it goes first and no hooked event reaches a half-destroyed window.
    PointerFeedback m_mouseHooks;
};

} // namespace app
