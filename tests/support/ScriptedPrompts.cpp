/*
 * Each Prompts call appends a Record of its arguments to m_records and returns the next queued
 * reply of its own kind. When that queue is empty, it falls back to a default. messages() filters
 * the recorded calls down to message boxes, keeping their order.
 */
#include "support/ScriptedPrompts.h"

namespace platform {

// The record is appended before onMessage runs, so the callback already sees it in records(). A
// queued answer takes precedence over the default that buttons would choose.
Prompts::Answer ScriptedPrompts::messageBox(const QString &text, Buttons buttons, Icon icon, const QString &title)
{
    Record record;
    record.kind = Kind::Message;
    record.text = text;
    record.title = title;
    record.buttons = buttons;
    record.icon = icon;
    m_records.append(record);
    if (onMessage)
        onMessage(record);
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    // Defaults: Ok for Ok and OkCancel, Yes for YesNo and YesNoCancel.
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel: return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    }
    return Answer::Ok;
}

QString ScriptedPrompts::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    Record record;
    record.kind = Kind::Input;
    record.text = prompt;
    record.title = title;
    record.defaultText = defaultText;
    m_records.append(record);
    return m_inputs.isEmpty() ? QString() : m_inputs.dequeue();
}

QStringList ScriptedPrompts::openFiles(const FileOpenRequest &request)
{
    Record record;
    record.kind = Kind::OpenFiles;
    record.text = request.title;
    record.filters = request.filters;
    record.multiSelect = request.multiSelect;
    m_records.append(record);
    return m_files.isEmpty() ? QStringList() : m_files.dequeue();
}

QString ScriptedPrompts::browseForFolder(const QString &prompt)
{
    Record record;
    record.kind = Kind::Folder;
    record.text = prompt;
    m_records.append(record);
    return m_folders.isEmpty() ? QString() : m_folders.dequeue();
}

QList<ScriptedPrompts::Record> ScriptedPrompts::messages() const
{
    QList<Record> result;
    for (const Record &record : m_records) {
        if (record.kind == Kind::Message)
            result.append(record);
    }
    return result;
}

} // namespace platform
