#pragma once

#include "automation/ClassRegistry.h"
#include "automation/Object.h"

namespace servers::word {

// The application object of the word-processor server: an invisible instance.
class WordApplication final : public automation::DispatchObject
{
public:
    explicit WordApplication(automation::ClassRegistry &registry);

    QString typeName() const override { return QStringLiteral("Word.Application"); }

private:
    automation::ClassRegistry &m_registry;
};

} // namespace servers::word
