/*
 * Implements passphrase encryption of backups in three forms. encryptBackup encrypts a whole
 * document in memory into a BackupFile. BackupEncryption writes the file's head and then streams
 * ciphertext through a ByteArrayWriter, appending the tag when finish is called. BackupPlaintext
 * decrypts the donnees array of an already scanned file as it is read, and checks the tag only
 * once the ciphertext is used up. All three derive the key with PBKDF2 into a Key, which wipes
 * itself on every return path.
 */
#include "host/crypto/backup_cipher.h"

#include <algorithm>
#include <array>
#include <memory>

#include "host/crypto/primitives.h"

namespace kaldeo::host {

namespace {

// A fresh salt and GCM nonce of these sizes are drawn for every backup written.
constexpr std::size_t saltBytes = 16;
constexpr std::size_t ivBytes = 12;
constexpr std::size_t tagBytes = crypto::gcmTagBytes;

// Wipes the key when it goes out of scope, whichever way the function returns.
struct Key {
    crypto::Aes256Key bytes{};
    ~Key() { crypto::wipe(bytes.data(), bytes.size()); }
};

// Fills key.bytes in place, so the Key's destructor wipes it whatever the caller does next.
bool deriveKey(std::string_view passphrase, const std::vector<unsigned char>& salt, unsigned iterations, Key& key) {
    return crypto::pbkdf2Sha256(passphrase, salt, iterations, key.bytes);
}

Error failed(std::string detail) { return makeError("Échec de la sauvegarde.", std::move(detail)); }
// Every reading failure shares backupUnreadableMessage, and only the detail tells the cause.
Error unreadable(std::string detail) { return makeError(std::string(backupUnreadableMessage), std::move(detail)); }

}  // namespace

Result<BackupFile> encryptBackup(std::string_view plaintext, std::string_view passphrase, unsigned iterations) {
    // Checked before any randomness is drawn or any key derived.
    if (!backupPassphraseLongEnough(passphrase))
        return makeError("La phrase de sauvegarde doit contenir au moins 6 caractères.", "passphrase too short");
    BackupFile file;
    file.iterations = iterations;
    file.sel.resize(saltBytes);
    file.iv.resize(ivBytes);
    // A fresh IV per call means the same passphrase never reuses a nonce under the same
    // salt-derived key.
    if (!crypto::randomBytes(file.sel) || !crypto::randomBytes(file.iv)) return failed("random source failed");
    Key key;
    if (!deriveKey(passphrase, file.sel, iterations, key)) return failed("PBKDF2 failed");

    const auto cipher = crypto::Aes256Gcm::start(key.bytes, file.iv, true);
    // GCM ciphertext has the plaintext's length, so a 100-byte document takes 116 bytes, with the
    // tag written at offset 100.
    file.donnees.resize(plaintext.size() + tagBytes);
    // Short-circuiting stops at a null cipher before update is called.
    if (!cipher || !cipher->update(reinterpret_cast<const std::uint8_t*>(plaintext.data()), plaintext.size(), file.donnees.data()) ||
        !cipher->finishEncrypting(std::span<std::uint8_t, tagBytes>(file.donnees.data() + plaintext.size(), tagBytes)))
        return failed("AES-256-GCM encryption failed");
    return file;
}

struct BackupEncryption::Cipher {
    std::unique_ptr<crypto::Aes256Gcm> gcm;
};

Result<std::unique_ptr<BackupEncryption>> BackupEncryption::start(std::string_view passphrase, std::ostream& out, unsigned iterations) {
    if (!backupPassphraseLongEnough(passphrase))
        return makeError("La phrase de sauvegarde doit contenir au moins 6 caractères.", "passphrase too short");
    std::vector<unsigned char> sel(saltBytes), iv(ivBytes);
    if (!crypto::randomBytes(sel) || !crypto::randomBytes(iv)) return failed("random source failed");
    Key key;
    if (!deriveKey(passphrase, sel, iterations, key)) return failed("PBKDF2 failed");
    auto cipher = std::make_unique<Cipher>(Cipher{crypto::Aes256Gcm::start(key.bytes, iv, true)});
    if (!cipher->gcm) return failed("AES-256-GCM set-up failed");
    // The head is written only after the key and cipher are set up, so a failure leaves `out`
    // untouched.
    writeBackupFileHead(iterations, sel, iv, out);
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<BackupEncryption>(new BackupEncryption(out, std::move(cipher)));
}

BackupEncryption::BackupEncryption(std::ostream& out, std::unique_ptr<Cipher> cipher) : cipher_(std::move(cipher)), donnees_(out, "donnees") {}

BackupEncryption::~BackupEncryption() = default;

Result<void> BackupEncryption::add(std::string_view plaintext) {
    // The buffer is reused across pieces and resized to each one, since GCM output matches the
    // input length.
    encrypted_.resize(plaintext.size());
    if (!cipher_->gcm->update(reinterpret_cast<const std::uint8_t*>(plaintext.data()), plaintext.size(), encrypted_.data()))
        return failed("AES-256-GCM encryption failed");
    donnees_.write(encrypted_.data(), encrypted_.size());
    return {};
}

Result<void> BackupEncryption::finish() {
    std::array<std::uint8_t, tagBytes> tag{};
    // The tag follows the last ciphertext byte in the same array, and close(true) ends the JSON
    // object.
    if (!cipher_->gcm->finishEncrypting(tag)) return failed("AES-256-GCM encryption failed");
    donnees_.write(tag.data(), tag.size());
    donnees_.close(true);
    return {};
}

struct BackupPlaintext::Cipher {
    std::unique_ptr<crypto::Aes256Gcm> gcm;
};

Result<std::unique_ptr<BackupPlaintext>> BackupPlaintext::open(ByteReader& file, const BackupFileLayout& layout, std::string_view passphrase) {
    // An array shorter than the tag cannot be a backup, and it is refused before the slow key
    // derivation.
    if (layout.donneesBytes < tagBytes) return unreadable("donnees shorter than the tag");
    Key key;
    if (!deriveKey(passphrase, layout.sel, layout.iterations, key)) return unreadable("PBKDF2 failed");
    auto cipher = std::make_unique<Cipher>(Cipher{crypto::Aes256Gcm::start(key.bytes, layout.iv, false)});
    if (!cipher->gcm) return unreadable("AES-256-GCM set-up failed");
    // Places the reader on the array's opening bracket, which values_ consumes on its first read.
    if (auto placed = file.seek(layout.donneesAt); !placed.ok()) return unreadable("file not read again: " + placed.error().detail);
    // The length excludes the tag: with 1016 values, 1000 plaintext bytes are handed out.
    return std::unique_ptr<BackupPlaintext>(new BackupPlaintext(file, std::move(cipher), layout.donneesBytes - tagBytes));
}

BackupPlaintext::BackupPlaintext(ByteReader& file, std::unique_ptr<Cipher> cipher, std::uint64_t length)
    : values_(file), cipher_(std::move(cipher)), remaining_(length) {}

BackupPlaintext::~BackupPlaintext() = default;

Result<std::size_t> BackupPlaintext::read(char* into, std::size_t most) {
    // Once the ciphertext is exhausted, the next read verifies the tag; reads after verification
    // return 0.
    if (remaining_ == 0) {
        if (verified_) return std::size_t{0};
        unsigned char tag[tagBytes];
        for (unsigned char& byte : tag) {
            const auto value = values_.next();
            if (!value) return unreadable("tag not read");
            byte = *value;
        }
        // After the tag, next() must meet the closing bracket; an extra value, a malformed one or
        // a tag mismatch all fail.
        if (values_.next() || values_.failed() || !cipher_->gcm->finishDecrypting(tag))
            return unreadable("authentication tag mismatch");
        verified_ = true;
        return std::size_t{0};
    }
    // At most `most`, the remainder and 1 MiB per call: with most at 4 MiB and 3,000,000 bytes
    // remaining, 1,048,576 are decrypted.
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>({most, remaining_, std::size_t{1} << 20}));
    ciphertext_.resize(count);
    // A short count means the array ended or held a non-byte value before the announced length.
    if (values_.read(ciphertext_.data(), count) != count) return unreadable("ciphertext shorter than announced");
    if (!cipher_->gcm->update(ciphertext_.data(), count, reinterpret_cast<std::uint8_t*>(into)))
        return unreadable("AES-256-GCM decryption failed");
    remaining_ -= count;
    // handedOut_ grows as remaining_ shrinks, so length() stays constant.
    handedOut_ += count;
    return count;
}

}  // namespace kaldeo::host
