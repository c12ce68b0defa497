#pragma once

#include <QString>

#include <memory>
#include <variant>

namespace automation {

class Object;
using ObjectPtr = std::shared_ptr<Object>;

// The value of one argument or result of a late-bound call.
class Variant final
{
public:
    enum class Type {
        Empty, // no value (an unset result)
        Missing, // an omitted optional argument
        Bool, // yes/no
        Int16, // 16-bit whole number
        Int32, // 32-bit whole number
        Double, // double-precision number
        String, // text
        Object, // reference to an automation object
    };

    Variant() = default;
    Variant(bool value);
    Variant(qint16 value);
    Variant(int value);
    Variant(double value);
    Variant(const QString &value);
    Variant(const char *value);
    Variant(ObjectPtr value);

    // The value passed for an omitted optional argument.
    static Variant missing();

    Type type() const noexcept;
    bool isEmpty() const noexcept { return type() == Type::Empty; }
    bool isMissing() const noexcept { return type() == Type::Missing; }
    bool isObject() const noexcept { return type() == Type::Object; }

    // Conversions follow the loose rules of late binding; an impossible one throws AutomationError.
    QString toString() const;
    int toInt() const;
    double toDouble() const;
    bool toBool() const;
    ObjectPtr toObject() const;

    bool operator==(const Variant &other) const;

private:
    struct MissingTag
    {
        bool operator==(const MissingTag &) const = default;
    };
    using Storage = std::variant<std::monostate, MissingTag, bool, qint16, int, double, QString, ObjectPtr>;
    Storage m_value;
};

} // namespace automation
