/*
 * Holds one late-bound value in a std::variant whose alternative index doubles as its Type, and
 * converts it loosely between text, numbers, yes/no values and objects. Each conversion switches
 * on type() and accepts the kinds it can coerce. Any other kind throws AutomationError, naming
 * what was found with a phrase from typeName. Reading an object as text calls its default member,
 * so a conversion can call into the object.
 */
#include "automation/Variant.h"

#include "automation/AutomationError.h"
#include "automation/Object.h"

#include <cmath>

namespace automation {

namespace {

// Phrases for failure messages; both whole-number widths read the same to the user.
QString typeName(Variant::Type type)
{
    switch (type) {
    case Variant::Type::Empty: return QStringLiteral("an empty value");
    case Variant::Type::Missing: return QStringLiteral("a missing argument");
    case Variant::Type::Bool: return QStringLiteral("a yes/no value");
    case Variant::Type::Int16:
    case Variant::Type::Int32: return QStringLiteral("a whole number");
    case Variant::Type::Double: return QStringLiteral("a number");
    case Variant::Type::String: return QStringLiteral("a text");
    case Variant::Type::Object: return QStringLiteral("an object");
    }
    return {};
}

} // namespace

Variant::Variant(bool value)
    : m_value(value)
{ }
Variant::Variant(qint16 value)
    : m_value(value)
{ }
Variant::Variant(int value)
    : m_value(value)
{ }
Variant::Variant(double value)
    : m_value(value)
{ }
Variant::Variant(const QString &value)
    : m_value(value)
{ }
// Without this overload, a string literal would pick the bool constructor, since pointer-to-bool
// is a standard conversion and wins over the user-defined one to QString.
Variant::Variant(const char *value)
    : m_value(QString::fromUtf8(value))
{ }
Variant::Variant(ObjectPtr value)
    : m_value(std::move(value))
{ }

Variant Variant::missing()
{
    // A default Variant holds monostate, which is Empty; Missing needs its own tag alternative.
    Variant v;
    v.m_value = MissingTag {};
    return v;
}

Variant::Type Variant::type() const noexcept
{
    // The enumerators must stay in the order of Storage's alternatives: index 0, monostate, is
    // Empty and index 7, ObjectPtr, is Object. Reordering either list changes what type() reports.
    return static_cast<Type>(m_value.index());
}

QString Variant::toString() const
{
    switch (type()) {
    case Type::Empty: return QString();
    case Type::Bool: return std::get<bool>(m_value) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Int16: return QString::number(std::get<qint16>(m_value));
    case Type::Int32: return QString::number(std::get<int>(m_value));
    // Fifteen significant digits: 0.1 gives "0.1" and 1e20 gives "1e+20".
    case Type::Double: return QString::number(std::get<double>(m_value), 'g', 15);
    case Type::String: return std::get<QString>(m_value);
    case Type::Object: {
        // An object's text is its default member, as late binding gives it.
        const ObjectPtr &object = std::get<ObjectPtr>(m_value);
        if (!object)
            throw AutomationError(
                QStringLiteral("Object variable not set: cannot read the text of a released object."));
        // The default member's result may itself be an object, whose text is then read the same
        // way in turn.
        return object->get(QString()).toString();
    }
    // A missing argument has no text and falls through to the mismatch.
    case Type::Missing: break;
    }
    throw AutomationError(QStringLiteral("Type mismatch: expected a text, found %1.").arg(typeName(type())));
}

int Variant::toInt() const
{
    switch (type()) {
    // True is -1, with all bits set, as late binding counts it.
    case Type::Bool: return std::get<bool>(m_value) ? -1 : 0;
    case Type::Int16: return std::get<qint16>(m_value);
    case Type::Int32: return std::get<int>(m_value);
    case Type::Double: {
        // Rounds in the current rounding mode, which by default is round-half-to-even: 2.5 gives 2
        // and 3.5 gives 4.
        const double value = std::nearbyint(std::get<double>(m_value));
        // The range is checked before the cast, which is undefined for out-of-range values; NaN
        // and infinities fail the isfinite test.
        if (std::isfinite(value) && value >= -2147483648.0 && value <= 2147483647.0)
            return static_cast<int>(value);
        throw AutomationError(
            QStringLiteral("Overflow: %1 does not fit a whole number.").arg(std::get<double>(m_value)));
    }
    case Type::String: {
        bool ok = false;
        // Surrounding blanks are ignored; "4.2" or "" fails to parse and becomes a type mismatch
        // rather than being rounded.
        const int value = std::get<QString>(m_value).trimmed().toInt(&ok);
        if (ok)
            return value;
        break;
    }
    default: break;
    }
    throw AutomationError(QStringLiteral("Type mismatch: expected a whole number, found %1.").arg(typeName(type())));
}

double Variant::toDouble() const
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(m_value) ? -1.0 : 0.0;
    case Type::Int16: return std::get<qint16>(m_value);
    case Type::Int32: return std::get<int>(m_value);
    case Type::Double: return std::get<double>(m_value);
    case Type::String: {
        bool ok = false;
        const double value = std::get<QString>(m_value).trimmed().toDouble(&ok);
        if (ok)
            return value;
        break;
    }
    default: break;
    }
    throw AutomationError(QStringLiteral("Type mismatch: expected a number, found %1.").arg(typeName(type())));
}

bool Variant::toBool() const
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(m_value);
    case Type::Int16:
    case Type::Int32:
    // Any nonzero number is true, so 0.5 is true.
    case Type::Double: return toDouble() != 0.0;
    case Type::String: {
        const QString text = std::get<QString>(m_value).trimmed();
        // After "true" and "false" comes numeric text: "0" is false and " -1 " is true, while
        // other words such as "yes" throw.
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (ok)
            return number != 0.0;
        break;
    }
    default: break;
    }
    throw AutomationError(QStringLiteral("Type mismatch: expected a yes/no value, found %1.").arg(typeName(type())));
}

ObjectPtr Variant::toObject() const
{
    // A released (null) object gets its own message, distinct from the one for a value of another
    // type.
    if (type() == Type::Object && std::get<ObjectPtr>(m_value))
        return std::get<ObjectPtr>(m_value);
    if (type() == Type::Object)
        throw AutomationError(QStringLiteral("Object variable not set: the object was released."));
    throw AutomationError(QStringLiteral("Object required: expected an object, found %1.").arg(typeName(type())));
}

bool Variant::operator==(const Variant &other) const
{
    // Equality is per alternative: Int16 1 and Int32 1 differ, objects compare by pointer, and two
    // Empty values are equal.
    return m_value == other.m_value;
}

} // namespace automation
