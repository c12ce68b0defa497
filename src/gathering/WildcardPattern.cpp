#include "gathering/WildcardPattern.h"

namespace gathering {

namespace {

// Glob matching with one backtracking point for the last "*": linear for the usual patterns.
bool globMatch(const QChar *name, qsizetype nameLength, const QChar *pattern, qsizetype patternLength)
{
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starPattern = -1;
    qsizetype starName = 0;
    while (n < nameLength) {
        if (p < patternLength && (pattern[p] == QLatin1Char('?') || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < patternLength && pattern[p] == QLatin1Char('*')) {
            starPattern = p++;
            starName = n;
        } else if (starPattern >= 0) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < patternLength && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == patternLength;
}

} // namespace

WildcardPattern::WildcardPattern(const QString &pattern)
    : m_folded(pattern.toCaseFolded())
{
    m_everything = pattern == QLatin1String("*.*");
    const qsizetype dot = m_folded.lastIndexOf(QLatin1Char('.'));
    m_threeLetterExtension = dot >= 0 && m_folded.size() - dot - 1 == 3;
}

bool WildcardPattern::matches(const QString &name) const
{
    if (m_everything)
        return true;
    const QString folded = name.toCaseFolded();
    if (globMatch(folded.constData(), folded.size(), m_folded.constData(), m_folded.size()))
        return true;
    if (!m_threeLetterExtension)
        return false;
    // A longer extension is tried cut to its first three characters, as its short name would read.
    const qsizetype dot = folded.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || folded.size() - dot - 1 <= 3)
        return false;
    return globMatch(folded.constData(), dot + 4, m_folded.constData(), m_folded.size());
}

} // namespace gathering
