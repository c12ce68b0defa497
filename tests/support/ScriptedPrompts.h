#pragma once

#include "platform/Prompts.h"

#include <QList>
#include <QQueue>

#include <functional>

namespace platform {

// A Prompts for tests: records every box and returns queued answers. With nothing queued a message
// box answers with its first button, an input box and the dialogs cancel.
class ScriptedPrompts final : public Prompts
{
public:
    enum class Kind { Message, Input, OpenFiles, Folder };

    struct Record
    {
        Kind kind = Kind::Message;
        QString text; // message text, input prompt, dialog title or folder prompt
        QString title;
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        QString defaultText;
        QStringList filters;
        bool multiSelect = false;
    };

    Answer messageBox(const QString &text, Buttons buttons, Icon icon, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    QStringList openFiles(const FileOpenRequest &request) override;
    QString browseForFolder(const QString &prompt) override;

    void queueAnswer(Answer answer) { m_answers.enqueue(answer); }
    void queueInput(const QString &text) { m_inputs.enqueue(text); }
    void queueFiles(const QStringList &files) { m_files.enqueue(files); }
    void queueFolder(const QString &folder) { m_folders.enqueue(folder); }

    const QList<Record> &records() const { return m_records; }
    // Only the message boxes, in order.
    QList<Record> messages() const;
    void clear() { m_records.clear(); }

    // Called while a message box is "shown", the way a real box services the event loop.
    std::function<void(const Record &)> onMessage;

private:
    QList<Record> m_records;
    QQueue<Answer> m_answers;
    QQueue<QString> m_inputs;
    QQueue<QStringList> m_files;
    QQueue<QString> m_folders;
};

} // namespace platform
