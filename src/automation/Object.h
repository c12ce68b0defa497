#pragma once

#include "automation/Variant.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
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

// An object whose members are registered by name. Unknown members and calls of a kind that a
// member does not support fail with a description that names them.
class DispatchObject : public Object
{
public:
    using Handler = std::function<Variant(CallKind, const Arguments &)>;

    Variant invoke(const QString &member, CallKind kind, const Arguments &args) override;

protected:
    // A member callable as a method and readable as a property (late binding does not tell them apart).
    void addMethod(const QString &name, std::function<Variant(const Arguments &)> method);
    // A property; without a setter, assigning to it fails.
    void addProperty(const QString &name, std::function<Variant(const Arguments &)> getter,
        std::function<void(const Arguments &, const Variant &)> setter = {});

    // Checks the argument count; a wrong count throws with the member's name.
    void expectArguments(const QString &member, const Arguments &args, int minimum, int maximum) const;

    // Members shared by every object of a class, made once (a static table): objects made anew on
    // every call, like a collection's items, then cost nothing to set up. Searched after the
    // object's own members. A missing setter means the member cannot be assigned to.
    struct SharedMember
    {
        QString name;
        Variant (*getter)(DispatchObject &self, const Arguments &args) = nullptr;
        void (*setter)(DispatchObject &self, const Arguments &args, const Variant &value) = nullptr;
    };
    using SharedMembers = std::vector<SharedMember>;
    // The table must outlive the object.
    void useSharedMembers(const SharedMembers &members) { m_shared = &members; }

private:
    struct Member
    {
        QString name;
        std::function<Variant(const Arguments &)> getter;
        std::function<void(const Arguments &, const Variant &)> setter;
    };
    // The member named `name` without regard to letter case; nullptr when there is none.
    Member *find(const QString &name);
    void add(Member member);
    Variant invokeShared(const QString &member, CallKind kind, const Arguments &args);

    // A handful of members per object, and objects made anew on every call: a short list searched
    // in order is cheaper to fill and to search than a hash of lower-cased names.
    std::vector<Member> m_members;
    const SharedMembers *m_shared = nullptr;
};

} // namespace automation
