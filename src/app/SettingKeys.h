#pragma once

#include <QString>

// Every key the program keeps in the settings store. A key is stored as written here: renaming one
// loses what users saved under it, so a key is never renamed or reused for another value.
namespace app::settingKeys {

// The import mode buttons, "True" or "False" each. Absent, Option5 reads as checked.
inline constexpr QLatin1String kOption5("Option5"); // all documents to one sheet
inline constexpr QLatin1String kOption6("Option6"); // a sheet per document
inline constexpr QLatin1String kOption8("Option8"); // text and pictures to one sheet

// The format option buttons, "True" or "False" each. Absent, Option1 reads as checked.
inline constexpr QLatin1String kOption1("Option1"); // do not format
inline constexpr QLatin1String kOption2("Option2"); // split by space
inline constexpr QLatin1String kOption3("Option3"); // split by comma
inline constexpr QLatin1String kOption7("Option7"); // split by tab
inline constexpr QLatin1String kOption4("Option4"); // split by the characters of Text1

// The delimiter characters of Option4, as typed. Absent, empty.
inline constexpr QLatin1String kText1("Text1");

// Whether the startup splash is left out: a number, 0 shows it. Absent, 0.
inline constexpr QLatin1String kShowAgain("ShowAgain");

} // namespace app::settingKeys
