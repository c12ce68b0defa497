#pragma once

#include "automation/Variant.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace automation {

// How a member is called: as a method, by reading it, or by assigning to it.
enum class CallKind { Method, PropertyGet, PropertyPut };

using Arguments = QList<Variant>;

// An automation object called late-bound, by member name. Member names are matched without regard
// to letter case; the empty name is the default member (dispatch id 0). A failure throws
// AutomationError.
//
//     ObjectPtr excel = registry.createObject("Excel.Application");
//     excel->put("DisplayAlerts", false);
//     ObjectPtr books = excel->get("Workbooks").toObject();
//     books->call("Add");
class Object : public std::enable_shared_from_this<Object>
{
public:
    virtual ~Object() = default;

    // The one entry point: everything else is a convenience over it.
    virtual Variant invoke(const QString &member, CallKind kind, const Arguments &args) = 0;

    // The class name shown in failure descriptions ("Excel.Application", "Workbook", ...).
    virtual QString typeName() const = 0;

    Variant call(const QString &member, const Arguments &args = {});
    Variant get(const QString &member, const Arguments &args = {});
    void put(const QString &member, const Variant &value);
    void put(const QString &member, const Arguments &indexArgs, const Variant &value);
};

// The failures every late-bound object reports in the same words. Each throws AutomationError.
[[noreturn]] void throwUnknownMember(const Object &object, const QString &member);
[[noreturn]] void throwNotAssignable(const Object &object, const QString &member);
[[noreturn]] void throwAssignOnly(const Object &object, const QString &member);
[[noreturn]] void throwNoValue(const Object &object, const QString &member);
// Checks the argument count (trailing missing arguments count as not given); a wrong count throws
// with the member's name.
void checkArgumentCount(const Object &object, const QString &member, const Arguments &args, int minimum, int maximum);

// One entry of a class's member table. Made by `method` and `property` below from pointers to the
// class's member functions; the table's dispatch never downcasts by hand.
struct Member
{
    QString name; // the empty name is the default member
    Variant (*get)(Object &self, const Arguments &args) = nullptr; // call or read; null: assign only
    void (*put)(Object &self, const Arguments &index, const Variant &value) = nullptr; // null: read only
    int minArguments = 0; // of a call or read
    int maxArguments = 0;
};

// A class's members, searched in order. A handful per class: a short list compared by length and
// then without regard to case is cheaper than a hash of lower-cased names, and objects made anew
// on every call (a collection's items) cost nothing to set up.
using MemberTable = std::vector<Member>;

namespace detail {

template<class F> struct MemberOf;
template<class R, class C, class... A> struct MemberOf<R (C::*)(A...)>
{
    using Class = C;
};
template<class R, class C, class... A> struct MemberOf<R (C::*)(A...) const>
{
    using Class = C;
};

// Calls F with the arguments when it takes them; a function returning nothing gives empty.
template<auto F> Variant callGetter(Object &self, const Arguments &args)
{
    using Class = typename MemberOf<decltype(F)>::Class;
    auto &object = static_cast<Class &>(self);
    if constexpr (std::is_invocable_v<decltype(F), Class &, const Arguments &>) {
        if constexpr (std::is_void_v<std::invoke_result_t<decltype(F), Class &, const Arguments &>>) {
            std::invoke(F, object, args);
            return {};
        } else {
            return Variant(std::invoke(F, object, args));
        }
    } else if constexpr (std::is_void_v<std::invoke_result_t<decltype(F), Class &>>) {
        std::invoke(F, object);
        return {};
    } else {
        return Variant(std::invoke(F, object));
    }
}

template<auto F> void callSetter(Object &self, const Arguments &index, const Variant &value)
{
    using Class = typename MemberOf<decltype(F)>::Class;
    auto &object = static_cast<Class &>(self);
    if constexpr (std::is_invocable_v<decltype(F), Class &, const Arguments &, const Variant &>)
        std::invoke(F, object, index, value);
    else
        std::invoke(F, object, value);
}

} // namespace detail

// A member called as a method (late binding also lets it be read like a property), taking from
// `minimum` to `maximum` arguments. Method is a member function of the class taking the arguments
// or nothing, and returning a Variant, something a Variant is made from, or nothing.
template<auto Method> Member method(QString name, int minimum = 0, int maximum = 0)
{
    return Member { std::move(name), &detail::callGetter<Method>, nullptr, minimum, maximum };
}

// A property that can only be read, with no arguments unless told otherwise.
template<auto Getter> Member property(QString name, int minimum = 0, int maximum = 0)
{
    return Member { std::move(name), &detail::callGetter<Getter>, nullptr, minimum, maximum };
}

// A property that can be read and assigned to; Setter takes the value (and the index arguments if
// it wants them).
template<auto Getter, auto Setter> Member property(QString name)
{
    return Member { std::move(name), &detail::callGetter<Getter>, &detail::callSetter<Setter>, 0, 0 };
}

// An object whose members come from one table per class: its class overrides `members()` with a
// static table of its own member functions.
//
//     const MemberTable &WordRange::members() const
//     {
//         static const MemberTable table { property<&WordRange::text>(QString()),
//             property<&WordRange::text>(QStringLiteral("Text")) };
//         return table;
//     }
//
// Unknown members, calls of a kind a member does not support and wrong argument counts fail with
// a description that names the member.
class DispatchObject : public Object
{
public:
    Variant invoke(const QString &member, CallKind kind, const Arguments &args) override;

protected:
    // The class's members; the table must outlive every object of the class (a function's static).
    virtual const MemberTable &members() const = 0;
};

} // namespace automation
