#pragma once

#include "servers/word/content/ReadResult.h"

#include <QByteArray>

namespace servers::word {

// Agile encryption of an OOXML package: an XML EncryptionInfo (version 4.4) that names the hash
// (SHA-1 to SHA-512), the number of password rounds and the AES key size; the package in AES-CBC,
// 4096 bytes at a time, each with an IV of its own.
//
// Decrypts the cipher text of the EncryptedPackage stream (whole blocks) into package with the
// password (UTF-16LE). Encrypted when the password does not fit or the cipher is not AES-CBC,
// LimitExceeded when the rounds pass kMaxAgileSpinCount; Damaged when a structure is broken.
ReadResult decryptAgile(
    QByteArrayView encryptionXml, QByteArrayView cipherText, QByteArrayView password, QByteArray &package);

// The most password rounds computed. Office programs write 100,000 (the format allows ten million):
// about 0.1 s of SHA-512 on a busy machine here. Ten times that stays within the second or two one
// document may take; a hostile file asking for the format's most would cost ten seconds or more.
inline constexpr quint32 kMaxAgileSpinCount = 1000000;

} // namespace servers::word
