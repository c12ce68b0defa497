#pragma once

#include <QString>

namespace gathering {

// A file-name pattern with "*" (any run of characters) and "?" (one character), letters compared
// without regard to case. "*.*" matches every name, including names without an extension. A pattern
// whose extension has three characters also matches longer extensions that begin with them
// ("*.doc" finds "report.docx"), the way users of short file names are used to.
class WildcardPattern final
{
public:
    explicit WildcardPattern(const QString &pattern);

    // True when the bare file name matches.
    bool matches(const QString &name) const;

private:
    QString m_folded;
    bool m_everything = false;
    bool m_threeLetterExtension = false;
};

} // namespace gathering
