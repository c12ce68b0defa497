#pragma once

#include "automation/Object.h"

#include <memory>

namespace servers::word {

class WordDocuments;

// One opened document: its text (read when it was opened) and the path to read its pictures from.
// Members: Range (the whole main text, or Start/End character positions), Content, Close, Name,
// FullName.
class WordDocument final : public automation::DispatchObject
{
public:
    // text: the whole main story as documentText() gives it.
    WordDocument(QString path, QString text, std::weak_ptr<WordDocuments> owner);

    QString typeName() const override { return QStringLiteral("Document"); }

    const QString &path() const { return m_path; }
    // The text of the whole main story, "\r" after every row.
    const QString &text() const { return m_text; }
    bool isClosed() const { return m_closed; }
    // Closes the document (further calls on it fail).
    void close();

private:
    const automation::MemberTable &members() const override;
    void checkOpen() const;
    automation::ObjectPtr range(const automation::Arguments &args);
    automation::ObjectPtr content() { return range({}); }
    void closeByCall();
    QString name() const;
    QString fullName() const { return m_path; }

    QString m_path;
    QString m_text;
    std::weak_ptr<WordDocuments> m_owner;
    bool m_closed = false;
};

} // namespace servers::word
