#include "FakeServers.h"

#include "automation/AutomationError.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <vector>

namespace fakes {

namespace {

using automation::Arguments;
using automation::AutomationError;
using automation::ObjectPtr;
using automation::Variant;

// An object whose members are lambdas given per object, so that a fake can be put together in a
// few lines; failures read as the servers' own.
class Lambda final : public automation::Object
{
public:
    using Getter = std::function<Variant(const Arguments &)>;
    using Setter = std::function<void(const Arguments &, const Variant &)>;

    explicit Lambda(QString type)
        : m_type(std::move(type))
    { }
    QString typeName() const override { return m_type; }

    void addMethod(const QString &name, Getter method) { m_members.push_back({ name, std::move(method), {} }); }
    void addProperty(const QString &name, Getter getter, Setter setter = {})
    {
        m_members.push_back({ name, std::move(getter), std::move(setter) });
    }

    // Lookup ignores case and takes the first member added under a name. Any call other than a
    // property put reaches the getter. A put passes all but its last argument as indices and the
    // last as the value; it fails on a member added without a setter or given no arguments.
    Variant invoke(const QString &member, automation::CallKind kind, const Arguments &args) override
    {
        const auto found = std::find_if(m_members.begin(), m_members.end(),
            [&member](const Entry &entry) { return entry.name.compare(member, Qt::CaseInsensitive) == 0; });
        if (found == m_members.end())
            automation::throwUnknownMember(*this, member);
        if (kind != automation::CallKind::PropertyPut)
            return found->getter(args);
        if (!found->setter)
            automation::throwNotAssignable(*this, found->name);
        if (args.isEmpty())
            automation::throwNoValue(*this, found->name);
        found->setter(args.mid(0, args.size() - 1), args.last());
        return {};
    }

private:
    struct Entry
    {
        QString name;
        Getter getter;
        Setter setter;
    };
    QString m_type;
    std::vector<Entry> m_members;
};

std::shared_ptr<Lambda> make(const QString &type)
{
    return std::make_shared<Lambda>(type);
}

// Each call wraps the same FakeSheet in a new object. The book is captured so that renaming can
// check the other sheets.
ObjectPtr sheetObject(FakeWorld &world, std::shared_ptr<FakeBook> book, std::shared_ptr<FakeSheet> sheet)
{
    auto object = make(QStringLiteral("Worksheet"));
    object->addProperty(
        QStringLiteral("Name"), [sheet](const Arguments &) { return Variant(sheet->name); },
        [book, sheet](const Arguments &, const Variant &value) {
            const QString name = value.toString();
            // A name must have 1 to 31 characters and differ, ignoring case, from every other
            // sheet in the book; keeping a sheet's own name is allowed.
            if (name.isEmpty() || name.size() > 31)
                throw AutomationError(QStringLiteral("The sheet name \"%1\" is not valid.").arg(name));
            for (const auto &other : book->sheets) {
                if (other != sheet && other->name.compare(name, Qt::CaseInsensitive) == 0)
                    throw AutomationError(QStringLiteral("The sheet name \"%1\" is already taken.").arg(name));
            }
            sheet->name = name;
        });
    object->addMethod(QStringLiteral("UsedRange"), [&world, sheet](const Arguments &) {
        auto range = make(QStringLiteral("Range"));
        // Copy takes all of the sheet's rows.
        range->addMethod(QStringLiteral("Copy"), [&world, sheet](const Arguments &) {
            world.clipboard = sheet->rows;
            return Variant();
        });
        return Variant(ObjectPtr(range));
    });
    // Rows are written from selectedRow down, growing the sheet as needed, then selectedRow moves
    // past them so that a second Paste follows the first. With selectedRow 0 and three clipboard
    // rows, rows 0 to 2 are filled and selectedRow becomes 3.
    object->addMethod(QStringLiteral("Paste"), [&world, sheet](const Arguments &) {
        for (int i = 0; i < world.clipboard.size(); ++i) {
            const int row = sheet->selectedRow + i;
            while (sheet->rows.size() <= row)
                sheet->rows.append(QStringList());
            sheet->rows[row] = world.clipboard.at(i);
        }
        sheet->selectedRow += static_cast<int>(world.clipboard.size());
        return Variant();
    });
    object->addMethod(QStringLiteral("Range"), [sheet](const Arguments &args) {
        const QString address = args.value(0).toString();
        auto range = make(QStringLiteral("Range"));
        // The address is checked only when Select is called, not when the Range is made; A1 puts
        // the paste position back at the top.
        range->addMethod(QStringLiteral("Select"), [sheet, address](const Arguments &) {
            if (address != QLatin1String("A1"))
                throw AutomationError(QStringLiteral("Only A1 is selectable here."));
            sheet->selectedRow = 0;
            return Variant();
        });
        return Variant(ObjectPtr(range));
    });
    return object;
}

std::shared_ptr<FakeBook> newBook(const QString &firstSheet)
{
    auto book = std::make_shared<FakeBook>();
    auto sheet = std::make_shared<FakeSheet>();
    sheet->name = firstSheet;
    book->sheets.push_back(sheet);
    return book;
}

ObjectPtr bookObject(FakeWorld &world, std::shared_ptr<FakeBook> book)
{
    auto object = make(QStringLiteral("Workbook"));
    object->addMethod(QStringLiteral("ActiveSheet"), [&world, book](const Arguments &) {
        return Variant(sheetObject(world, book, book->sheets.at(static_cast<size_t>(book->active))));
    });
    object->addMethod(QStringLiteral("Sheets"), [&world, book](const Arguments &) {
        auto sheets = make(QStringLiteral("Sheets"));
        sheets->addMethod(QStringLiteral("Count"),
            [book](const Arguments &) { return Variant(static_cast<int>(book->sheets.size())); });
        // The new sheet goes right after the active one and becomes active. Its name counts
        // sheets, so a book with one sheet adds "Sheet2".
        sheets->addMethod(QStringLiteral("Add"), [&world, book](const Arguments &) {
            auto sheet = std::make_shared<FakeSheet>();
            int number = static_cast<int>(book->sheets.size()) + 1;
            sheet->name = QStringLiteral("Sheet%1").arg(number);
            book->sheets.insert(book->sheets.begin() + book->active + 1, sheet);
            ++book->active;
            return Variant(sheetObject(world, book, sheet));
        });
        return Variant(ObjectPtr(sheets));
    });
    return object;
}

ObjectPtr excelObject(FakeWorld &world, automation::ClassRegistry &registry)
{
    // Each created application gets its own state, kept in world.excels so tests can inspect it
    // after Quit.
    auto state = std::make_shared<FakeExcelState>();
    world.excels.push_back(state);
    auto object = make(QStringLiteral("Excel.Application"));
    // A raw pointer lets Quit revoke this object without the object owning itself through its own
    // member.
    Lambda *self = object.get();
    auto activeBook = [state]() {
        if (state->active < 0)
            throw AutomationError(QStringLiteral("There is no active workbook."));
        return state->books.at(static_cast<size_t>(state->active));
    };
    // Registered under the empty name, so a call that names no member returns this text.
    object->addMethod(QString(), [](const Arguments &) { return Variant("Microsoft Excel"); });
    object->addProperty(
        QStringLiteral("DisplayAlerts"), [state](const Arguments &) { return Variant(state->displayAlerts); },
        [state](const Arguments &, const Variant &value) { state->displayAlerts = value.toBool(); });
    object->addProperty(
        QStringLiteral("Visible"), [state](const Arguments &) { return Variant(state->visible); },
        [state](const Arguments &, const Variant &value) {
            state->visible = value.toBool();
            // calls logs Visible and workbook calls in the order they happen.
            state->calls.append(QStringLiteral("Visible"));
        });
    object->addMethod(QStringLiteral("Workbooks"), [&world, state](const Arguments &) {
        auto books = make(QStringLiteral("Workbooks"));
        books->addMethod(QStringLiteral("Add"), [state](const Arguments &) {
            state->books.push_back(newBook(QStringLiteral("Sheet1")));
            state->active = static_cast<int>(state->books.size()) - 1;
            state->calls.append(QStringLiteral("Workbooks.Add"));
            return Variant();
        });
        books->addMethod(QStringLiteral("Open"), [&world, state](const Arguments &args) {
            // Each argument is recorded as text, a missing one as "<missing>" and a 16-bit integer
            // as "int16:" plus its value, so tests can check types as well as values.
            QVariantList recorded;
            for (const Variant &arg : args) {
                recorded.append(arg.isMissing()              ? QVariant(QStringLiteral("<missing>"))
                        : arg.type() == Variant::Type::Int16 ? QVariant(QStringLiteral("int16:%1").arg(arg.toInt()))
                                                             : QVariant(arg.toString()));
            }
            world.openArguments.append(recorded);
            QFile file(args.value(0).toString());
            if (!file.open(QIODevice::ReadOnly))
                throw AutomationError(QStringLiteral("Cannot open \"%1\".").arg(file.fileName()));
            const QString text = QString::fromUtf8(file.readAll());
            world.stagedTexts.append(text);
            auto book = newBook(QStringLiteral("staged"));
            // The ninth argument's first character is the delimiter: the file's text is split at
            // line ends, then each line at that character.
            book->sheets.front()->rows = FakeWorld::split(text, args.value(8).toString().at(0));
            state->books.push_back(book);
            state->active = static_cast<int>(state->books.size()) - 1;
            state->calls.append(QStringLiteral("Workbooks.Open"));
            return Variant();
        });
        return Variant(ObjectPtr(books));
    });
    object->addMethod(QStringLiteral("ActiveWorkbook"),
        [&world, activeBook](const Arguments &) { return Variant(bookObject(world, activeBook())); });
    object->addMethod(QStringLiteral("ActiveSheet"), [&world, activeBook](const Arguments &) {
        auto book = activeBook();
        return Variant(sheetObject(world, book, book->sheets.at(static_cast<size_t>(book->active))));
    });
    object->addMethod(QStringLiteral("Sheets"), [&world, activeBook](const Arguments &args) {
        auto book = activeBook();
        const int index = args.value(0).toInt();
        // Sheet numbers start at 1; 0 or a number above the count throws.
        if (index < 1 || index > static_cast<int>(book->sheets.size()))
            throw AutomationError(QStringLiteral("There is no sheet %1.").arg(index));
        return Variant(sheetObject(world, book, book->sheets.at(static_cast<size_t>(index - 1))));
    });
    object->addMethod(QStringLiteral("Quit"), [&registry, state, self](const Arguments &) {
        state->quit = true;
        registry.revoke(self);
        return Variant();
    });
    return object;
}

ObjectPtr wordObject(FakeWorld &world, automation::ClassRegistry &registry)
{
    // Counts every creation of the Word object, matched by wordQuit on each Quit.
    ++world.wordStarted;
    auto object = make(QStringLiteral("Word.Application"));
    Lambda *self = object.get();
    // Shared by Documents.Open and Selection.Copy: Copy uses the last path that opened
    // successfully.
    auto opened = std::make_shared<QString>();
    object->addMethod(QStringLiteral("Documents"), [&world, opened](const Arguments &) {
        auto documents = make(QStringLiteral("Documents"));
        documents->addMethod(QStringLiteral("Open"), [&world, opened](const Arguments &args) {
            const QString path = args.value(0).toString();
            world.wordOpened.append(path);
            // The hook runs after the path is recorded and before it is checked, so a test can
            // change the world at the moment of opening.
            if (world.onWordOpen)
                world.onWordOpen(path);
            // A path fails if it is marked unreadable or no text was given for it.
            if (world.unreadable.contains(path) || !world.documents.contains(path))
                throw AutomationError(QStringLiteral("Cannot open \"%1\": the file is damaged.").arg(path));
            *opened = path;
            auto document = make(QStringLiteral("Document"));
            const QString text = world.documents.value(path);
            document->addMethod(QStringLiteral("Range"), [text](const Arguments &) {
                auto range = make(QStringLiteral("Range"));
                // The empty-named member returns the whole document text.
                range->addMethod(QString(), [text](const Arguments &) { return Variant(text); });
                return Variant(ObjectPtr(range));
            });
            document->addMethod(QStringLiteral("Close"), [](const Arguments &) { return Variant(); });
            return Variant(ObjectPtr(document));
        });
        return Variant(ObjectPtr(documents));
    });
    object->addMethod(QStringLiteral("Selection"), [&world, opened](const Arguments &) {
        auto selection = make(QStringLiteral("Selection"));
        selection->addMethod(QStringLiteral("wholestory"), [](const Arguments &) { return Variant(); });
        selection->addMethod(QStringLiteral("Copy"), [&world, opened](const Arguments &) {
            // The text is split at line ends and at U+00B8 only, so tabs stay inside cells.
            world.clipboard = FakeWorld::split(world.documents.value(*opened), QChar(0x00B8));
            return Variant();
        });
        return Variant(ObjectPtr(selection));
    });
    object->addMethod(QStringLiteral("Quit"), [&world, &registry, self](const Arguments &) {
        ++world.wordQuit;
        registry.revoke(self);
        return Variant();
    });
    return object;
}

} // namespace

// The registry passes itself as owner, which Quit later uses to revoke the object.
void FakeWorld::registerWith(automation::ClassRegistry &registry)
{
    registry.registerClass(QStringLiteral("Word.Application"),
        [this](automation::ClassRegistry &owner) { return wordObject(*this, owner); });
    registry.registerClass(QStringLiteral("Excel.Application"),
        [this](automation::ClassRegistry &owner) { return excelObject(*this, owner); });
}

// Splits at CRLF, CR or LF and drops one trailing empty line, then splits each line at the
// delimiter, keeping empty fields. "a,,b\nc\n" with ',' gives [a, "", b] and [c]; empty text gives
// no rows.
Grid FakeWorld::split(const QString &text, QChar delimiter)
{
    Grid grid;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString &line : lines)
        grid.append(line.split(delimiter));
    return grid;
}

} // namespace fakes
