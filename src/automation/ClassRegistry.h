#pragma once

#include "automation/Object.h"

#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace automation {

// The classes that can be created by name, and the running-object table.
//
// The table holds weak references: an instance counts as running while somebody holds it (the
// program, or its own visible window) and until it is told to Quit. So an instance created and
// released at once never counts as running.
class ClassRegistry final
{
public:
    using Factory = std::function<ObjectPtr(ClassRegistry &)>;

    ClassRegistry() = default;
    ClassRegistry(const ClassRegistry &) = delete;
    ClassRegistry &operator=(const ClassRegistry &) = delete;

    // The registry the program uses; tests make their own.
    static ClassRegistry &global();

    void registerClass(const QString &progId, Factory factory);
    bool isRegistered(const QString &progId) const;

    // Starts a new instance and enters it in the running-object table. Throws when the class is unknown.
    ObjectPtr createObject(const QString &progId);
    // The oldest instance of the class that is still running. Throws when there is none.
    ObjectPtr getObject(const QString &progId);

    // Takes an instance out of the table (its Quit calls this).
    void revoke(const Object *instance);
    // How many instances of the class are running now.
    int runningCount(const QString &progId);

private:
    struct Entry
    {
        QString progId; // lower case
        std::weak_ptr<Object> instance;
    };
    void prune();

    std::map<QString, Factory> m_factories; // keyed by the lower-case class name
    std::vector<Entry> m_running; // oldest first
};

} // namespace automation
