#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Every message box, input box and file or folder dialog of the program goes through this
// interface: one Qt implementation for the program, a scripted one for tests.
class Prompts
{
public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Icon { None, Information, Warning, Question, Critical };
    enum class Answer { Ok, Cancel, Yes, No };

    // What the file-open dialog is asked for.
    struct FileOpenRequest
    {
        QString title;
        QStringList filters; // "Word Documents (*.doc)", "All Files (*.*)"
        // The name patterns each filter applies, space-separated ("*.doc *.doc*"); when given, the
        // dialog shows the captions above unchanged and filters by these instead.
        QStringList patterns;
        bool multiSelect = false;
    };

    virtual ~Prompts() = default;

    // A modal message box; returns the button pressed.
    virtual Answer messageBox(const QString &text, Buttons buttons, Icon icon, const QString &title) = 0;
    // A modal input box; returns the text entered, or the empty string when cancelled.
    virtual QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) = 0;
    // The file-open dialog; returns the chosen files' full paths in the dialog's order, empty when cancelled.
    virtual QStringList openFiles(const FileOpenRequest &request) = 0;
    // The folder dialog; returns the chosen folder, empty when cancelled.
    virtual QString browseForFolder(const QString &prompt) = 0;
};

// The program's title, used by every box that gives no title of its own.
inline constexpr const char *kProgramTitle = "Paragrid";

} // namespace platform
