#pragma once
// The encrypted backup file: one JSON object whose keys come in this order, written with an
// indentation of two spaces and each array element on its own line:
//   version 1, algorithme "AES-256-GCM", kdf "PBKDF2-SHA-256", iterations (PBKDF2 count),
//   sel (salt bytes), iv (AES-GCM nonce bytes), donnees (ciphertext followed by the 16-byte tag),
// every byte written as a decimal number from 0 to 255. That layout is byte for byte what
// JavaScript's JSON.stringify(file, null, 2) gives, so files are interchangeable with a page.
//
// A file carries about nine bytes of text per encrypted byte (a shop's 25 MB of records make a
// 225 MB file), so neither direction goes through a JSON tree: the writer streams the text and the
// reader scans the byte arrays straight into byte vectors.
#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace kaldeo::host {

inline constexpr unsigned backupIterations = 600000;

// What the user reads for any file that cannot be opened, whatever the reason: a wrong passphrase
// and a damaged file are indistinguishable to the authenticated decryption anyway.
inline constexpr std::string_view backupUnreadableMessage = "Phrase secrète incorrecte ou fichier de sauvegarde invalide.";

struct BackupFile {
    unsigned iterations = backupIterations;
    std::vector<unsigned char> sel;
    std::vector<unsigned char> iv;
    std::vector<unsigned char> donnees;
};

void writeBackupFile(const BackupFile& file, std::ostream& out);

// Reads `sel`, `iv`, `donnees` and `iterations` (backupIterations when absent or zero); other
// members are checked to be JSON and otherwise ignored. Fails on anything that is not such an
// object, on a missing byte array and on an element that is not a byte value.
Result<BackupFile> readBackupFile(std::string_view text);

}  // namespace kaldeo::host
