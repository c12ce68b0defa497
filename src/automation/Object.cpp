/*
 * Gives late-bound objects their call, read and assign helpers, all of which go through the one
 * virtual invoke, and the failure messages they share. DispatchObject::invoke finds the member in
 * its class's table by case-insensitive name. It then checks that the member supports this kind of
 * call, and for reads and calls also checks the argument count, before running the table's getter
 * or setter.
 */
#include "automation/Object.h"

#include "automation/AutomationError.h"

#include <algorithm>

namespace automation {

namespace {

// The default member has an empty name, so this puts a readable label in messages instead of empty
// quotes.
QString shownName(const QString &member)
{
    return member.isEmpty() ? QStringLiteral("(default member)") : member;
}

} // namespace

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
    // The value goes after the index arguments, where invoke takes it off again: put("Item", {2},
    // "x") passes {2, "x"}.
    Arguments args = indexArgs;
    args.append(value);
    invoke(member, CallKind::PropertyPut, args);
}

void throwUnknownMember(const Object &object, const QString &member)
{
    throw AutomationError(
        QStringLiteral("%1 does not support the member \"%2\".").arg(object.typeName(), shownName(member)));
}

void throwNotAssignable(const Object &object, const QString &member)
{
    throw AutomationError(
        QStringLiteral("The member \"%1\" of %2 cannot be assigned to.").arg(shownName(member), object.typeName()));
}

void throwAssignOnly(const Object &object, const QString &member)
{
    throw AutomationError(
        QStringLiteral("The member \"%1\" of %2 can only be assigned to.").arg(shownName(member), object.typeName()));
}

void throwNoValue(const Object &object, const QString &member)
{
    throw AutomationError(QStringLiteral("No value given for \"%1\" of %2.").arg(shownName(member), object.typeName()));
}

void checkArgumentCount(const Object &object, const QString &member, const Arguments &args, int minimum, int maximum)
{
    // Only trailing missing arguments are dropped: {1, missing, missing} counts as 1, but
    // {missing, 1} still counts as 2.
    int given = static_cast<int>(args.size());
    // Trailing missing arguments count as not given.
    while (given > 0 && args.at(given - 1).isMissing())
        --given;
    if (given >= minimum && given <= maximum)
        return;
    const QString expected
        = minimum == maximum ? QString::number(minimum) : QStringLiteral("%1 to %2").arg(minimum).arg(maximum);
    throw AutomationError(QStringLiteral("Wrong number of arguments for \"%1\" of %2: expected %3, got %4.")
                              .arg(shownName(member), object.typeName(), expected)
                              .arg(given));
}

Variant DispatchObject::invoke(const QString &member, CallKind kind, const Arguments &args)
{
    const MemberTable &table = members();
    const auto found = std::find_if(table.begin(), table.end(), [&member](const Member &entry) {
        // Comparing lengths first rejects most names cheaply before the case-insensitive compare.
        return entry.name.size() == member.size() && entry.name.compare(member, Qt::CaseInsensitive) == 0;
    });
    if (found == table.end())
        throwUnknownMember(*this, member);
    if (kind == CallKind::PropertyPut) {
        if (!found->put)
            throwNotAssignable(*this, found->name);
        if (args.isEmpty())
            throwNoValue(*this, found->name);
        // Everything before the last argument is the index; assignments skip the argument-count
        // check that reads and calls get.
        found->put(*this, args.mid(0, args.size() - 1), args.last());
        return {};
    }
    // Method calls and reads take the same path, so a member that has only a setter can be neither
    // read nor called.
    if (!found->get)
        throwAssignOnly(*this, found->name);
    // Messages use the table's spelling of the name, not the caller's.
    checkArgumentCount(*this, found->name, args, found->minArguments, found->maxArguments);
    return found->get(*this, args);
}

} // namespace automation
