#pragma once
// Encryption of a backup document under a passphrase: PBKDF2-HMAC-SHA-256 over the passphrase's
// UTF-8 bytes (not trimmed) and a fresh 16-byte salt gives a 256-bit AES key; AES-256-GCM with a
// fresh 12-byte IV and no additional data encrypts the document, the 16-byte tag appended.
#include <string>
#include <string_view>

#include "core/backup_passphrase.h"
#include "core/result.h"
#include "host/crypto/backup_file.h"

namespace kaldeo::host {

// Fails with "La phrase de sauvegarde doit contenir au moins 6 caractères." for a shorter
// passphrase, and when the random source or the cipher fails.
Result<BackupFile> encryptBackup(std::string_view plaintext, std::string_view passphrase, unsigned iterations = backupIterations);

// The plaintext, once the tag has been verified; backupUnreadableMessage on any failure. Takes the
// file by value so that a caller who moves it in frees the ciphertext as soon as it is decrypted.
Result<std::string> decryptBackup(BackupFile file, std::string_view passphrase);

}  // namespace kaldeo::host
