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

Result<std::string> decryptBackup(BackupFile file, std::string_view passphrase) {
    if (file.donnees.size() < tagBytes) return unreadable("donnees shorter than the tag");
    Key key;
    if (!deriveKey(passphrase, file.sel, file.iterations, key)) return unreadable("PBKDF2 failed");
    const std::size_t length = file.donnees.size() - tagBytes;
    std::string plaintext(length, '\0');
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int finalBytes = 0;
    if (!context || !start(context.get(), key, file.iv, 0) ||
        !update(context.get(), file.donnees.data(), length, reinterpret_cast<unsigned char*>(plaintext.data())) ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagBytes, file.donnees.data() + length) != 1)
        return unreadable("AES-256-GCM decryption failed");
    std::vector<unsigned char>().swap(file.donnees);
    unsigned char tail[tagBytes];
    if (EVP_CipherFinal_ex(context.get(), tail, &finalBytes) != 1) return unreadable("authentication tag mismatch");
    return plaintext;
}

}  // namespace kaldeo::host
