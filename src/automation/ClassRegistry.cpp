/*
 * Maps lower-cased class names to factories and records every created instance in a weak-pointer
 * table kept oldest first. createObject runs the factory and then records the instance; getObject,
 * runningCount and revoke read that table and drop expired entries, so an instance counts only
 * while some owner keeps it alive.
 */
#include "automation/ClassRegistry.h"

#include "automation/AutomationError.h"

#include <algorithm>

namespace automation {

ClassRegistry &ClassRegistry::global()
{
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::registerClass(const QString &progId, Factory factory)
{
    // Lower-casing makes class names case-insensitive; registering a name again replaces its
    // factory.
    m_factories[progId.toLower()] = std::move(factory);
}

bool ClassRegistry::isRegistered(const QString &progId) const
{
    return m_factories.count(progId.toLower()) != 0;
}

ObjectPtr ClassRegistry::createObject(const QString &progId)
{
    const auto found = m_factories.find(progId.toLower());
    if (found == m_factories.end())
        throw AutomationError(QStringLiteral("Cannot create object: the class \"%1\" is not available.").arg(progId));
    // The factory receives this registry as its argument.
    ObjectPtr instance = found->second(*this);
    if (!instance)
        throw AutomationError(QStringLiteral("Cannot create object: the class \"%1\" did not start.").arg(progId));
    // Expired entries are dropped before the push, so the table does not grow with dead instances.
    prune();
    m_running.push_back(Entry { progId.toLower(), instance });
    return instance;
}

ObjectPtr ClassRegistry::getObject(const QString &progId)
{
    prune();
    const QString key = progId.toLower();
    // The table is in creation order, so the first live match is the oldest.
    for (const Entry &entry : m_running) {
        if (entry.progId != key)
            continue;
        if (ObjectPtr instance = entry.instance.lock())
            return instance;
    }
    throw AutomationError(QStringLiteral("No running instance of \"%1\" was found.").arg(progId));
}

void ClassRegistry::revoke(const Object *instance)
{
    std::erase_if(m_running, [instance](const Entry &entry) {
        const ObjectPtr held = entry.instance.lock();
        // Every expired entry goes in the same pass, along with the given instance.
        return !held || held.get() == instance;
    });
}

int ClassRegistry::runningCount(const QString &progId)
{
    prune();
    // After prune every entry is live, so only running instances are counted.
    const QString key = progId.toLower();
    return static_cast<int>(
        std::count_if(m_running.begin(), m_running.end(), [&key](const Entry &entry) { return entry.progId == key; }));
}

void ClassRegistry::prune()
{
    std::erase_if(m_running, [](const Entry &entry) { return entry.instance.expired(); });
}

} // namespace automation
