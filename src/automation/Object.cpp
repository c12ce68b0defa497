#include "automation/Object.h"

#include "automation/AutomationError.h"

#include <algorithm>

namespace automation {

Variant Object::call(const QString &member, const Arguments &args)
{
    return invoke(member, CallKind::Method, args);
}

Variant Object::get(const QString &member, const Arguments &args)
{
    return invoke(member, CallKind::PropertyGet, args);
}

void Object::put(const QString &member, const Variant &value)
{
    invoke(member, CallKind::PropertyPut, Arguments { value });
}

void Object::put(const QString &member, const Arguments &indexArgs, const Variant &value)
{
    Arguments args = indexArgs;
    args.append(value);
    invoke(member, CallKind::PropertyPut, args);
}

Variant DispatchObject::invoke(const QString &member, CallKind kind, const Arguments &args)
{
    const Member *found = find(member);
    if (!found && m_shared)
        return invokeShared(member, kind, args);
    if (!found) {
        const QString shown = member.isEmpty() ? QStringLiteral("(default member)") : member;
        throw AutomationError(QStringLiteral("%1 does not support the member \"%2\".").arg(typeName(), shown));
    }
    const Member &entry = *found;
    if (kind == CallKind::PropertyPut) {
        if (!entry.setter)
            throw AutomationError(
                QStringLiteral("The member \"%1\" of %2 cannot be assigned to.").arg(entry.name, typeName()));
        if (args.isEmpty())
            throw AutomationError(QStringLiteral("No value given for \"%1\" of %2.").arg(entry.name, typeName()));
        entry.setter(args.mid(0, args.size() - 1), args.last());
        return {};
    }
    if (!entry.getter)
        throw AutomationError(
            QStringLiteral("The member \"%1\" of %2 can only be assigned to.").arg(entry.name, typeName()));
    return entry.getter(args);
}

Variant DispatchObject::invokeShared(const QString &member, CallKind kind, const Arguments &args)
{
    const auto found = std::find_if(m_shared->begin(), m_shared->end(), [&member](const SharedMember &entry) {
        return entry.name.size() == member.size() && entry.name.compare(member, Qt::CaseInsensitive) == 0;
    });
    if (found == m_shared->end()) {
        const QString shown = member.isEmpty() ? QStringLiteral("(default member)") : member;
        throw AutomationError(QStringLiteral("%1 does not support the member \"%2\".").arg(typeName(), shown));
    }
    if (kind == CallKind::PropertyPut) {
        if (!found->setter)
            throw AutomationError(
                QStringLiteral("The member \"%1\" of %2 cannot be assigned to.").arg(found->name, typeName()));
        if (args.isEmpty())
            throw AutomationError(QStringLiteral("No value given for \"%1\" of %2.").arg(found->name, typeName()));
        found->setter(*this, args.mid(0, args.size() - 1), args.last());
        return {};
    }
    if (!found->getter)
        throw AutomationError(
            QStringLiteral("The member \"%1\" of %2 can only be assigned to.").arg(found->name, typeName()));
    return found->getter(*this, args);
}

DispatchObject::Member *DispatchObject::find(const QString &name)
{
    for (Member &member : m_members) {
        if (member.name.size() == name.size() && member.name.compare(name, Qt::CaseInsensitive) == 0)
            return &member;
    }
    return nullptr;
}

void DispatchObject::add(Member member)
{
    // A later registration of the same name replaces the earlier one.
    if (Member *existing = find(member.name)) {
        *existing = std::move(member);
        return;
    }
    if (m_members.empty())
        m_members.reserve(12); // room for the largest objects' members: one allocation each
    m_members.push_back(std::move(member));
}

void DispatchObject::addMethod(const QString &name, std::function<Variant(const Arguments &)> method)
{
    add(Member { name, std::move(method), {} });
}

void DispatchObject::addProperty(const QString &name, std::function<Variant(const Arguments &)> getter,
    std::function<void(const Arguments &, const Variant &)> setter)
{
    add(Member { name, std::move(getter), std::move(setter) });
}

void DispatchObject::expectArguments(const QString &member, const Arguments &args, int minimum, int maximum) const
{
    int given = static_cast<int>(args.size());
    // Trailing missing arguments count as not given.
    while (given > 0 && args.at(given - 1).isMissing())
        --given;
    if (given < minimum || given > maximum) {
        const QString expected
            = minimum == maximum ? QString::number(minimum) : QStringLiteral("%1 to %2").arg(minimum).arg(maximum);
        throw AutomationError(QStringLiteral("Wrong number of arguments for \"%1\" of %2: expected %3, got %4.")
                                  .arg(member, typeName(), expected)
                                  .arg(given));
    }
}

} // namespace automation
