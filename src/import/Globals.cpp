/*
 * Small helpers for sheet names: they take the last part of a slash-separated path, keep only
 * letters, digits and spaces, and draw a random whole number from a generator that is reseeded
 * from the time of day.
 */
#include "import/Globals.h"

#include "platform/Clock.h"
#include "platform/Random.h"

#include <cmath>

namespace Globals {

QString FileNameFromPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Only forward slashes split the path: "C:\docs\a.doc" has none, so the whole path comes back.
    return slash < 0 ? path : path.mid(slash + 1);
}

QString KeepAllowedCharacters(const QString &text)
{
    // Built once, on the first call; each character is then looked up in these 63 allowed
    // characters.
    static const QString allowed = QString::fromLatin1(kAllowedCharacters);
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (allowed.contains(c))
            kept.append(c);
    }
    return kept;
}

int RandomWholeNumber(int n, platform::Random &random, const platform::Clock &clock)
{
    random.seed(clock.secondsSinceMidnight());
    const double scaled = random.next() * n;
    double whole = std::floor(scaled);
    // Example: a scaled value of 2.5 gives whole 2 and fraction 0.5; 2 is even, so it stays 2 and
    // 3 is returned, while 3.5 rounds up to 4 and 5 is returned.
    const double fraction = scaled - whole;
    // Banker's rounding: an exact half goes to the even neighbour.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return static_cast<int>(whole) + 1;
}

} // namespace Globals
