#pragma once
// Encryption of a backup document under a passphrase: PBKDF2-HMAC-SHA-256 over the passphrase's
// UTF-8 bytes (not trimmed) and a fresh 16-byte salt gives a 256-bit AES key; AES-256-GCM with a
// fresh 12-byte IV and no additional data encrypts the document, the 16-byte tag appended.
#include <memory>
#include <ostream>
#include <vector>
#include <string>
#include <string_view>

#include "core/backup_passphrase.h"
#include "core/result.h"
#include "host/crypto/backup_file.h"

namespace kaldeo::host {

// Fails with "La phrase de sauvegarde doit contenir au moins 6 caractères." for a shorter
// passphrase, and when the random source or the cipher fails.
Result<BackupFile> encryptBackup(std::string_view plaintext, std::string_view passphrase, unsigned iterations = backupIterations);

// Encrypts a document handed over in pieces and writes the backup file's text as it goes, so that
// neither the document nor the file is ever held whole. The file is complete once finish() returns.
class BackupEncryption {
public:
    // Fails as encryptBackup does.
    static Result<std::unique_ptr<BackupEncryption>> start(std::string_view passphrase, std::ostream& out,
                                                           unsigned iterations = backupIterations);
    ~BackupEncryption();

    Result<void> add(std::string_view plaintext);
    Result<void> finish();

private:
    struct Cipher;
    BackupEncryption(std::ostream& out, std::unique_ptr<Cipher> cipher);

    std::unique_ptr<Cipher> cipher_;
    ByteArrayWriter donnees_;
    std::vector<unsigned char> encrypted_;
};

// The plaintext of a backup file, decrypted as the ciphertext is read from the file's text. What it
// hands out is not authenticated until its end: the last read checks the tag and fails with
// backupUnreadableMessage when the tag does not verify, so whoever uses the plaintext keeps its
// effects undone until the source has said its end.
class BackupPlaintext : public ByteSource {
public:
    // Derives the key (the slow part, by design) and places `file` at the ciphertext's array.
    static Result<std::unique_ptr<BackupPlaintext>> open(ByteReader& file, const BackupFileLayout& layout, std::string_view passphrase);
    ~BackupPlaintext() override;

    Result<std::size_t> read(char* into, std::size_t most) override;
    std::uint64_t length() const { return remaining_ + handedOut_; }
    std::uint64_t handedOut() const { return handedOut_; }

private:
    struct Cipher;
    BackupPlaintext(ByteReader& file, std::unique_ptr<Cipher> cipher, std::uint64_t length);

    ByteArrayReader values_;
    std::unique_ptr<Cipher> cipher_;
    std::uint64_t remaining_;
    std::uint64_t handedOut_ = 0;
    bool verified_ = false;
    std::vector<unsigned char> ciphertext_;
};

}  // namespace kaldeo::host
