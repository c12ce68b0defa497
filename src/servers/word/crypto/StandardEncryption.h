#pragma once

#include "servers/word/content/CfbByteSpan.h"
#include "servers/word/content/ReadResult.h"

#include <QByteArray>

namespace servers::word {

// Standard encryption of an OOXML package: a binary EncryptionInfo (version 2.2, 3.2 or 4.2), a
// key from 50,000 rounds of SHA-1 over salt and password, the package in AES-ECB.
//
// Decrypts the cipher text of the EncryptedPackage stream (whole blocks) into package with the
// password (UTF-16LE). Encrypted when the password does not fit or the cipher is not AES; Damaged
// when a structure is broken.
ReadResult decryptStandard(
    ByteSpan encryptionInfo, QByteArrayView cipherText, QByteArrayView password, QByteArray &package);

} // namespace servers::word
