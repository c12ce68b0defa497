/*
 * Provides the base for automation objects below the spreadsheet application, plus a helper for
 * collection item arguments. Every member call first goes through the shared application's
 * `ensureRunning` and only then through `DispatchObject`'s dispatch. The wrapper helpers build new
 * workbook and worksheet objects that share the same application pointer. `itemIndex` turns the
 * single argument of an item call into a checked 1-based position.
 */
#include "servers/sheet/SheetObject.h"

#include "automation/AutomationError.h"
#include "servers/sheet/SheetApplication.h"
#include "servers/sheet/WorkbookObject.h"
#include "servers/sheet/WorksheetObject.h"

namespace servers::sheet {

SheetObject::SheetObject(std::shared_ptr<SheetApplication> app)
    : m_app(std::move(app))
{ }

automation::Variant SheetObject::invoke(
    const QString &member, automation::CallKind kind, const automation::Arguments &args)
{
    // This check runs before dispatch, so no member of a quit instance begins running.
    m_app->ensureRunning();
    return DispatchObject::invoke(member, kind, args);
}

automation::Variant SheetObject::workbookObject(const std::shared_ptr<Workbook> &workbook) const
{
    return automation::ObjectPtr(std::make_shared<WorkbookObject>(m_app, workbook));
}

automation::Variant SheetObject::worksheetObject(const std::shared_ptr<Workbook> &workbook, Worksheet &sheet) const
{
    return automation::ObjectPtr(std::make_shared<WorksheetObject>(m_app, workbook, &sheet));
}

int itemIndex(const QString &collection, const automation::Variant &index, int count)
{
    using Type = automation::Variant::Type;
    const Type type = index.type();
    if (type != Type::Int16 && type != Type::Int32 && type != Type::Double && type != Type::String)
        throw automation::AutomationError(QStringLiteral("%1: the item must be given by its number.").arg(collection));
    const double value = index.toDouble();
    // The negated range test also rejects NaN, because every comparison with NaN is false.
    // Short-circuiting means the int cast only ever sees in-range values. 2.5 fails because it
    // casts to 2. With a count of 0, nothing passes and the message reads "there are 0".
    if (!(value >= 1 && value <= count) || value != static_cast<int>(value)) {
        throw automation::AutomationError(QStringLiteral("%1 has no item %2: there %3 %4.")
                                              .arg(collection, index.toString(), count == 1 ? "is" : "are")
                                              .arg(count));
    }
    // At this point `value` is a whole number from 1 to `count`.
    return static_cast<int>(value);
}

} // namespace servers::sheet
