#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Told which documents an import opens next, so that they can be read while the one before is
// still being handled. A hint only: what it is told never changes what a document reads as.
class UpcomingDocuments
{
public:
    virtual ~UpcomingDocuments() = default;
    // How many documents ahead it wants to hear of; 0 when it reads nothing ahead.
    virtual int lookAhead() const = 0;
    // The documents opened next, in the order of the list, the one about to be opened first. Replaces
    // what it was told before.
    virtual void expect(const QStringList &paths) = 0;
    // Nothing more is coming (the run ended or stopped, or the window closed): what was read ahead
    // is dropped, and no read is still under way when it returns.
    virtual void clear() = 0;
};

} // namespace platform
