#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// File names as the file system holds them: bytes, which need not be valid UTF-8 (a Latin-1 name
// such as "\xE9t\xE9.doc" from an old archive). Such a name is carried in a QString losslessly:
// every byte that is not part of valid UTF-8 becomes a lone low surrogate U+DC80..U+DCFF, which
// valid UTF-8 never produces, and turns back into the same byte when the file is opened.
//
//     const QString path = platform::pathFromBytes(entry->d_name);   // listed, shown, imported
//     ::open(platform::pathToBytes(path).constData(), O_RDONLY);       // the very same file
namespace platform {

// The path for the bytes; valid UTF-8 decodes as usual.
QString pathFromBytes(QByteArrayView bytes);

// The bytes of a path made by pathFromBytes (or any other text, written as UTF-8).
QByteArray pathToBytes(QStringView path);

// Whether the path names a directory (links followed).
bool isDirectory(const QString &path);

} // namespace platform
