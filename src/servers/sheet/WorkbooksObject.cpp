/*
 * Exposes the application's list of workbooks to automation. Add and Open create workbooks through
 * the SheetApplication, Count and Item read the list, and Item doubles as the unnamed default
 * member. Each result is wrapped by workbookObject. Open accepts only delimited text: it checks
 * the file name, then the format, then the delimiter, and throws an AutomationError naming the
 * first problem before anything is opened.
 */
#include "servers/sheet/WorkbooksObject.h"

#include "automation/AutomationError.h"
#include "servers/sheet/SheetApplication.h"

namespace servers::sheet {

using automation::Arguments;
using automation::AutomationError;
using automation::Variant;

namespace {

// Positions (0-based) of the Open arguments that are read.
constexpr int kFileNameArg = 0;
// Open's fourth and ninth arguments. The arguments between them are accepted but never read.
constexpr int kFormatArg = 3;
constexpr int kDelimiterArg = 8;
// The format number of text split at one custom character.
constexpr int kCustomCharacterFormat = 6;

} // namespace

WorkbooksObject::WorkbooksObject(std::shared_ptr<SheetApplication> app)
    : SheetObject(std::move(app))
{ }

const automation::MemberTable &WorkbooksObject::members() const
{
    using automation::method;
    using automation::property;
    static const automation::MemberTable table {
        method<&WorkbooksObject::add>(QStringLiteral("Add")),
        // Arguments past the ninth (editing, notification, converters) have no meaning for text here.
        method<&WorkbooksObject::open>(QStringLiteral("Open"), 1, kDelimiterArg + 1),
        property<&WorkbooksObject::count>(QStringLiteral("Count")),
        property<&WorkbooksObject::item>(QString(), 1, 1),
        property<&WorkbooksObject::item>(QStringLiteral("Item"), 1, 1),
    };
    return table;
}

Variant WorkbooksObject::add()
{
    return workbookObject(m_app->addWorkbook());
}

int WorkbooksObject::count() const
{
    return m_app->workbookCount();
}

Variant WorkbooksObject::item(const Arguments &args)
{
    // itemIndex gets the type name, the argument and count(). Its 1-based result less one is the
    // 0-based index passed to workbook(), so Item(1) is the first workbook.
    return workbookObject(m_app->workbook(itemIndex(typeName(), args.at(0), count()) - 1));
}

Variant WorkbooksObject::open(const Arguments &args)
{
    // A call may pass fewer arguments than the table allows. Positions past the end read as
    // missing, the same as skipped arguments.
    const auto argument = [&args](int index) { return index < args.size() ? args.at(index) : Variant::missing(); };

    const Variant fileName = argument(kFileNameArg);
    if (fileName.isMissing() || fileName.toString().isEmpty())
        throw AutomationError(QStringLiteral("Workbooks.Open needs the path of the file to open."));
    const QString path = fileName.toString();

    // Only delimited text is read; anything else would be a silent misreading.
    const Variant format = argument(kFormatArg);
    // A missing format and any number other than 6 fail alike. For example, Format 1 ends the
    // message with "1 was given."
    if (format.isMissing() || format.toInt() != kCustomCharacterFormat) {
        throw AutomationError(QStringLiteral("Cannot open \"%1\": only delimited text can be opened, with Format %2 "
                                             "(a custom delimiter character) as the 4th argument; %3 was given.")
                                  .arg(path)
                                  .arg(kCustomCharacterFormat)
                                  .arg(format.isMissing() ? QStringLiteral("no format") : format.toString()));
    }
    const Variant delimiterArg = argument(kDelimiterArg);
    const QString delimiter = delimiterArg.isMissing() ? QString() : delimiterArg.toString();
    // The delimiter must be exactly one UTF-16 unit. Empty or missing text, ",;" and a line end
    // all fail; a tab or a comma passes.
    if (delimiter.size() != 1 || delimiter.at(0) == u'\r' || delimiter.at(0) == u'\n') {
        throw AutomationError(QStringLiteral("Cannot open \"%1\": the delimiter (9th argument) must be one "
                                             "character other than a line end; \"%2\" was given.")
                                  .arg(path, delimiter));
    }
    return workbookObject(m_app->openDelimitedText(path, delimiter.at(0)));
}

} // namespace servers::sheet
