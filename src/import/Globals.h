#pragma once

#include <QString>

namespace platform {
class Clock;
class Random;
} // namespace platform

namespace Globals {

// The characters a sheet name made from a file name may keep.
inline constexpr const char *kAllowedCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ";

// Everything after the last "/" of the path; the whole path when it has none.
QString FileNameFromPath(const QString &path);

// The characters of text that are ASCII letters, digits or spaces, in their order; may be empty.
QString KeepAllowedCharacters(const QString &text);

// A whole number from 1 to n + 1: the generator is reseeded from the time of day at every call,
// and r * n is rounded half to even before 1 is added.
int RandomWholeNumber(int n, platform::Random &random, const platform::Clock &clock);

} // namespace Globals
