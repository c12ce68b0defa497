#pragma once

#include <QString>

#include <stdexcept>

namespace automation {

// A failed late-bound call. The description is what the error box shows, so it says what failed,
// on which object or file, and why, in words a user can act on.
class AutomationError final : public std::runtime_error
{
public:
    explicit AutomationError(const QString &description);

    // The text shown to the user.
    const QString &description() const noexcept { return m_description; }

private:
    QString m_description;
};

} // namespace automation
