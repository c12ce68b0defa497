/*
 * Keeps the description both as a QString and as the std::runtime_error what() text.
 */
#include "automation/AutomationError.h"

namespace automation {

AutomationError::AutomationError(const QString &description)
    : std::runtime_error(description.toStdString())
    , m_description(description)
{ }

} // namespace automation
