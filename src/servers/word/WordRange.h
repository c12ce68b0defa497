#pragma once

#include "automation/Object.h"

namespace servers::word {

// A stretch of a document's text; its default member and Text give the text.
class WordRange final : public automation::DispatchObject
{
public:
    explicit WordRange(QString text);

    QString typeName() const override { return QStringLiteral("Range"); }

private:
    const automation::MemberTable &members() const override;
    QString text() const { return m_text; }

    QString m_text;
};

} // namespace servers::word
