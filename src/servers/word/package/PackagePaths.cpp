/*
 * Turns relationship targets into zip entry names. percentDecoded turns %XX escapes into bytes,
 * partFolder gives the folder a part's targets resolve against, and resolvePartTarget joins a
 * target to that folder and applies its "." and ".." steps.
 */
#include "servers/word/package/PackagePaths.h"

#include "servers/word/content/Hex.h"

#include <vector>

namespace servers::word {

namespace {

std::string percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape needs two characters after '%'; "a%20b" gives "a b", and a '%' not followed by
        // two hex digits is kept as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexDigitValue(text[i + 1]);
            const int low = hexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

} // namespace

std::string_view partFolder(std::string_view partName)
{
    const size_t slash = partName.rfind('/');
    // "word/document.xml" gives "word/"; a name without a slash gives an empty folder, the package
    // root.
    return slash == std::string_view::npos ? std::string_view() : partName.substr(0, slash + 1);
}

std::string resolvePartTarget(std::string_view baseFolder, std::string_view target)
{
    // A scheme ("http:", "file:") means the target lies outside the package.
    const size_t colon = target.find(':');
    if (colon != std::string_view::npos && target.find('/') > colon)
        return {};
    // Decoding comes before splitting, so an escaped "/" acts as a separator.
    const std::string decoded = percentDecoded(target);
    std::string_view rest(decoded);
    std::string joined;
    if (!rest.empty() && rest.front() == '/')
        joined = std::string(rest.substr(1));
    else
        joined = std::string(baseFolder) + std::string(rest);

    // Empty and "." steps are dropped. With base "word/", "../media/a.png" leaves "media/a.png",
    // while "../../a.png" runs out of folders and gives empty.
    std::vector<std::string_view> steps;
    std::string_view remaining(joined);
    while (!remaining.empty()) {
        const size_t slash = remaining.find('/');
        const std::string_view step = remaining.substr(0, slash);
        remaining = slash == std::string_view::npos ? std::string_view() : remaining.substr(slash + 1);
        if (step.empty() || step == ".")
            continue;
        if (step == "..") {
            if (steps.empty())
                return {};
            steps.pop_back();
            continue;
        }
        steps.push_back(step);
    }
    // Steps are joined with single slashes and no leading one, matching zip entry names.
    std::string resolved;
    for (const std::string_view step : steps) {
        if (!resolved.empty())
            resolved.push_back('/');
        resolved.append(step);
    }
    return resolved;
}

} // namespace servers::word
