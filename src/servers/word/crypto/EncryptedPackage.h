#pragma once

#include "servers/word/content/ReadResult.h"

#include <QByteArray>

namespace servers::word {

// The password office programs encrypt with when a document is only marked read-only. Such a
// document opens for anyone without a question, so it opens here too.
inline constexpr char16_t kReadOnlyPassword[] = u"VelvetSweatshop";

// Decrypts the package of an encrypted OOXML document, kept in the streams EncryptionInfo and
// EncryptedPackage of a compound file, with the read-only password: Agile and Standard encryption
// with AES. A document that needs another password, or is encrypted some other way, fails with
// Encrypted; broken encryption data with Damaged.
//
//     QByteArray package;
//     if (ReadResult decrypted = decryptPackage(info, encrypted, package); !decrypted) return decrypted;
//     ZipPackage zip(package);
ReadResult decryptPackage(const QByteArray &encryptionInfo, const QByteArray &encryptedPackage, QByteArray &package);

// The failure of a document whose password is not the read-only one.
ReadResult passwordNeeded();

} // namespace servers::word
