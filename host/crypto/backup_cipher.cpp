#include "host/crypto/backup_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

namespace kaldeo::host {

namespace {

constexpr std::size_t saltBytes = 16;
constexpr std::size_t ivBytes = 12;
constexpr std::size_t tagBytes = 16;
// EVP calls take int lengths: larger inputs go through in pieces.
constexpr std::size_t pieceBytes = std::size_t{1} << 30;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Wipes the key when it goes out of scope, whichever way the function returns.
struct Key {
    std::array<unsigned char, 32> bytes{};
    ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

bool deriveKey(std::string_view passphrase, const std::vector<unsigned char>& salt, unsigned iterations, Key& key) {
    if (iterations == 0 || iterations > INT_MAX || passphrase.size() > INT_MAX || salt.size() > INT_MAX) return false;
    static const unsigned char nothing = 0;
    return PKCS5_PBKDF2_HMAC(passphrase.empty() ? reinterpret_cast<const char*>(&nothing) : passphrase.data(),
                             static_cast<int>(passphrase.size()), salt.empty() ? &nothing : salt.data(), static_cast<int>(salt.size()),
                             static_cast<int>(iterations), EVP_sha256(), static_cast<int>(key.bytes.size()), key.bytes.data()) == 1;
}

// Runs `in` through the initialised context into `out` (the same length: GCM is a stream mode).
bool update(EVP_CIPHER_CTX* context, const unsigned char* in, std::size_t length, unsigned char* out) {
    for (std::size_t done = 0; done < length;) {
        const int piece = static_cast<int>(std::min(pieceBytes, length - done));
        int written = 0;
        if (EVP_CipherUpdate(context, out + done, &written, in + done, piece) != 1 || written != piece) return false;
        done += static_cast<std::size_t>(piece);
    }
    return true;
}

bool start(EVP_CIPHER_CTX* context, const Key& key, const std::vector<unsigned char>& iv, int encrypting) {
    return !iv.empty() && iv.size() <= INT_MAX && EVP_CipherInit_ex(context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypting) == 1 &&
           EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr) == 1 &&
           EVP_CipherInit_ex(context, nullptr, nullptr, key.bytes.data(), iv.data(), encrypting) == 1;
}

Error failed(std::string detail) { return makeError("Échec de la sauvegarde.", std::move(detail)); }
Error unreadable(std::string detail) { return makeError(std::string(backupUnreadableMessage), std::move(detail)); }

}  // namespace

Result<BackupFile> encryptBackup(std::string_view plaintext, std::string_view passphrase, unsigned iterations) {
    if (!backupPassphraseLongEnough(passphrase))
        return makeError("La phrase de sauvegarde doit contenir au moins 6 caractères.", "passphrase too short");
    BackupFile file;
    file.iterations = iterations;
    file.sel.resize(saltBytes);
    file.iv.resize(ivBytes);
    if (RAND_bytes(file.sel.data(), saltBytes) != 1 || RAND_bytes(file.iv.data(), ivBytes) != 1) return failed("random source failed");
    Key key;
    if (!deriveKey(passphrase, file.sel, iterations, key)) return failed("PBKDF2 failed");

    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    file.donnees.resize(plaintext.size() + tagBytes);
    unsigned char tail[tagBytes];
    int finalBytes = 0;
    if (!context || !start(context.get(), key, file.iv, 1) ||
        !update(context.get(), reinterpret_cast<const unsigned char*>(plaintext.data()), plaintext.size(), file.donnees.data()) ||
        EVP_CipherFinal_ex(context.get(), tail, &finalBytes) != 1 || finalBytes != 0 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagBytes, file.donnees.data() + plaintext.size()) != 1)
        return failed("AES-256-GCM encryption failed");
    return file;
}

struct BackupPlaintext::Cipher {
    CipherContext context{EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free};
};

Result<std::unique_ptr<BackupPlaintext>> BackupPlaintext::open(ByteReader& file, const BackupFileLayout& layout, std::string_view passphrase) {
    if (layout.donneesBytes < tagBytes) return unreadable("donnees shorter than the tag");
    Key key;
    if (!deriveKey(passphrase, layout.sel, layout.iterations, key)) return unreadable("PBKDF2 failed");
    auto cipher = std::make_unique<Cipher>();
    if (!cipher->context || !start(cipher->context.get(), key, layout.iv, 0)) return unreadable("AES-256-GCM set-up failed");
    if (auto placed = file.seek(layout.donneesAt); !placed.ok()) return unreadable("file not read again: " + placed.error().detail);
    return std::unique_ptr<BackupPlaintext>(new BackupPlaintext(file, std::move(cipher), layout.donneesBytes - tagBytes));
}

BackupPlaintext::BackupPlaintext(ByteReader& file, std::unique_ptr<Cipher> cipher, std::uint64_t length)
    : values_(file), cipher_(std::move(cipher)), remaining_(length) {}

BackupPlaintext::~BackupPlaintext() = default;

Result<std::size_t> BackupPlaintext::read(char* into, std::size_t most) {
    if (remaining_ == 0) {
        if (verified_) return std::size_t{0};
        unsigned char tag[tagBytes];
        for (unsigned char& byte : tag) {
            const auto value = values_.next();
            if (!value) return unreadable("tag not read");
            byte = *value;
        }
        unsigned char tail[tagBytes];
        int finalBytes = 0;
        if (values_.next() || values_.failed() || EVP_CIPHER_CTX_ctrl(cipher_->context.get(), EVP_CTRL_GCM_SET_TAG, tagBytes, tag) != 1 ||
            EVP_CipherFinal_ex(cipher_->context.get(), tail, &finalBytes) != 1)
            return unreadable("authentication tag mismatch");
        verified_ = true;
        return std::size_t{0};
    }
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>({most, remaining_, std::size_t{1} << 20}));
    ciphertext_.resize(count);
    if (values_.read(ciphertext_.data(), count) != count) return unreadable("ciphertext shorter than announced");
    if (!update(cipher_->context.get(), ciphertext_.data(), count, reinterpret_cast<unsigned char*>(into)))
        return unreadable("AES-256-GCM decryption failed");
    remaining_ -= count;
    handedOut_ += count;
    return count;
}

}  // namespace kaldeo::host
