#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace servers::word {

// The bytes of a data: URL ("data:image/png;base64,..."), or nothing for another URL or one whose
// data would pass the picture limit.
std::optional<QByteArray> decodeDataUrl(const QString &url);

// The bytes of the file a page names by a relative reference (src="page_files/image001.png"),
// taken from the page's folder or a folder below it: never through a URL scheme, an absolute path,
// ".." above the folder or a link out of it, and only from a regular file within the picture limit.
std::optional<QByteArray> readFileBesidePage(const QString &folder, const QString &reference);

} // namespace servers::word
