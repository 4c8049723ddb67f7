#pragma once
// A backup file's text decrypted the way a restore reads it: its parts found in a first pass, then
// the ciphertext decrypted in pieces, the last read checking the tag.
#include <string>
#include <string_view>

#include "host/crypto/backup_cipher.h"

namespace kaldeo::host {

inline Result<std::string> decryptedText(const std::string& fileText, std::string_view phrase) {
    TextSource source(fileText);
    ByteReader reader(source, 64);
    const BackupFileLayout layout = KALDEO_TRY(scanBackupFile(reader));
    const auto plaintext = KALDEO_TRY(BackupPlaintext::open(reader, layout, phrase));
    std::string out;
    char piece[5];
    while (const std::size_t count = KALDEO_TRY(plaintext->read(piece, sizeof piece))) out.append(piece, count);
    return out;
}

}  // namespace kaldeo::host
