#pragma once

#include <string>
#include <string_view>

namespace servers::word {

// The zip entry name a relationship or link target points to, resolved against the folder of the
// part that holds it ("word/" for "word/document.xml"): "../" and "./" steps are applied, a leading
// "/" starts from the package root, and %XX escapes are decoded. Empty when the target leaves the
// package (an external address, or more "../" than folders).
std::string resolvePartTarget(std::string_view baseFolder, std::string_view target);

// The folder part of a part name, with its trailing "/" ("word/" for "word/document.xml").
std::string_view partFolder(std::string_view partName);

} // namespace servers::word
