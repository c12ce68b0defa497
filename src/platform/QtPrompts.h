#pragma once

#include "platform/Prompts.h"

#include <QPointer>
#include <QWidget>

namespace platform {

// The program's Prompts: Qt's modal boxes and dialogs, parented to the given window.
class QtPrompts final : public Prompts
{
public:
    explicit QtPrompts(QWidget *parent = nullptr);

    void setParent(QWidget *parent) { m_parent = parent; }

    Answer messageBox(const QString &text, Buttons buttons, Icon icon, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    QStringList openFiles(const FileOpenRequest &request) override;
    QString browseForFolder(const QString &prompt) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace platform
