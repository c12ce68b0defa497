/*
 * Checks a proposed sheet name against a fixed series of rules and returns the first one it breaks
 * as a sentence for the user, or an empty string when none is broken. The checks run in order:
 * empty, too long, a forbidden character, an apostrophe at either end, and finally a clash with
 * another sheet of the workbook. The clash check ignores letter case and skips the sheet at
 * `exceptIndex`.
 */
#include "servers/sheet/SheetNames.h"

#include "servers/sheet/Workbook.h"

namespace servers::sheet {

namespace {
// Characters that the cell reference syntax and saved files give a meaning of their own.
constexpr char16_t kForbidden[] = u":\\/?*[]";
} // namespace

QString sheetNameProblem(const QString &name, const Workbook &workbook, int exceptIndex)
{
    if (name.isEmpty())
        return QStringLiteral("A sheet name cannot be empty.");
    // `size()` counts UTF-16 code units, so a character outside the Basic Multilingual Plane uses
    // up two of the 31.
    if (name.size() > kMaxSheetNameLength) {
        return QStringLiteral("The sheet name \"%1\" has %2 characters; a sheet name can have at most %3.")
            .arg(name)
            .arg(name.size())
            .arg(kMaxSheetNameLength);
    }
    for (const QChar c : name) {
        for (const char16_t forbidden : kForbidden) {
            // The range-for also visits the literal's terminating zero, so that element is skipped
            // here.
            if (forbidden != 0 && c.unicode() == forbidden) {
                return QStringLiteral("The sheet name \"%1\" contains \"%2\"; a sheet name cannot contain any of "
                                      ": \\ / ? * [ ].")
                    .arg(name, QString(c));
            }
        }
    }
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("The sheet name \"%1\" begins or ends with an apostrophe, which a sheet name cannot.")
            .arg(name);
    for (int i = 0; i < workbook.sheetCount(); ++i) {
        // The default of -1 matches no index, so for a new sheet every existing sheet counts as a
        // clash.
        if (i == exceptIndex)
            continue;
        const QString &taken = workbook.sheet(i).name();
        // A case-insensitive compare makes "Sales" and "SALES" clash.
        if (taken.compare(name, Qt::CaseInsensitive) == 0) {
            return QStringLiteral("The name \"%1\" is already taken by the sheet \"%2\" in the workbook \"%3\" "
                                  "(letter case does not make sheet names different).")
                .arg(name, taken, workbook.name());
        }
    }
    return QString();
}

} // namespace servers::sheet
