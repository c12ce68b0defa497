/*
 * Builds a sheet name from a document path and appends a random number when that exact name
 * already exists.
 */
#include "import/SheetNaming.h"

#include "import/Excel1.h"
#include "import/Globals.h"

namespace importing {

QString SheetNameFor(const QString &path, const automation::ObjectPtr &instance, platform::Random &random,
    const platform::Clock &clock, const StepMarker &marker)
{
    markStep(marker, 1);
    QString name = Globals::KeepAllowedCharacters(Globals::FileNameFromPath(path));
    markStep(marker, 2);
    if (Excel1::SheetNameExists(instance, name)) {
        markStep(marker, 3);
        name += QString::number(Globals::RandomWholeNumber(8000, random, clock));
    }
    // The name is cleaned after the number is added, so a 28-character name with 4 digits appended
    // is cut back to 30 characters.
    return Excel1::CleanSheetName(name);
}

} // namespace importing
