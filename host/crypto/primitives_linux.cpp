/*
 * Implements the primitives over OpenSSL. Random bytes, SHA-256, PBKDF2, constant-time comparison
 * and wiping each map onto library calls, and AES-256-GCM wraps one EVP cipher context.
 * Aes256Gcm::start builds an OpenSslGcm and runs begin, which sets the cipher, then the IV length,
 * then the key and IV; only after that may update run, and a finish call ends the stream. Lengths
 * beyond what an int holds go through in pieces of 2^30 bytes.
 */
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>

#include "host/crypto/primitives.h"

namespace kaldeo::host::crypto {

namespace {

// EVP calls take int lengths: larger inputs go through in pieces.
constexpr std::size_t pieceBytes = std::size_t{1} << 30;

class OpenSslGcm final : public Aes256Gcm {
public:
    // The cipher and the IV length are set before the key and IV, because GCM's default IV is 12
    // bytes and any other length must be declared first. A failed context allocation, an empty IV
    // or one longer than INT_MAX gives false here.
    bool begin(const Aes256Key& key, std::span<const std::uint8_t> iv, bool encrypting) {
        const int mode = encrypting ? 1 : 0;
        return context_ && !iv.empty() && iv.size() <= INT_MAX &&
               EVP_CipherInit_ex(context_.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, mode) == 1 &&
               EVP_CIPHER_CTX_ctrl(context_.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr) == 1 &&
               EVP_CipherInit_ex(context_.get(), nullptr, nullptr, key.data(), iv.data(), mode) == 1;
    }

    bool update(const std::uint8_t* in, std::size_t length, std::uint8_t* out) override {
        for (std::size_t done = 0; done < length;) {
            // Example: 3 GiB goes through as three calls of 2^30 bytes. GCM is a stream mode, so
            // each call must give back exactly as many bytes as it took.
            const int piece = static_cast<int>(std::min(pieceBytes, length - done));
            int written = 0;
            if (EVP_CipherUpdate(context_.get(), out + done, &written, in + done, piece) != 1 || written != piece) return false;
            done += static_cast<std::size_t>(piece);
        }
        return true;
    }

    bool finishEncrypting(std::span<std::uint8_t, gcmTagBytes> tag) override {
        unsigned char tail[gcmTagBytes];
        int finalBytes = 0;
        // GCM has no padding, so the final call must write nothing; the tag can only be read after
        // it.
        return EVP_CipherFinal_ex(context_.get(), tail, &finalBytes) == 1 && finalBytes == 0 &&
               EVP_CIPHER_CTX_ctrl(context_.get(), EVP_CTRL_GCM_GET_TAG, gcmTagBytes, tag.data()) == 1;
    }

    bool finishDecrypting(std::span<const std::uint8_t, gcmTagBytes> tag) override {
        unsigned char tail[gcmTagBytes];
        int finalBytes = 0;
        // The expected tag is set before the final call, which is where OpenSSL checks it.
        return EVP_CIPHER_CTX_ctrl(context_.get(), EVP_CTRL_GCM_SET_TAG, gcmTagBytes, const_cast<std::uint8_t*>(tag.data())) == 1 &&
               EVP_CipherFinal_ex(context_.get(), tail, &finalBytes) == 1;
    }

private:
    // Owns the context; it is null when allocation fails, which begin reports as false.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context_{EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free};
};

}  // namespace

bool randomBytes(std::span<std::uint8_t> out) {
    for (std::size_t done = 0; done < out.size();) {
        const std::size_t piece = std::min(pieceBytes, out.size() - done);
        // Pieces of at most 2^30 bytes keep each length within the int the call takes.
        if (RAND_bytes(out.data() + done, static_cast<int>(piece)) != 1) return false;
        done += piece;
    }
    return true;
}

Sha256Digest sha256(std::string_view bytes) {
    // Fetched once: looking the algorithm up costs as much as hashing a short text.
    static EVP_MD* const algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    Sha256Digest digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, algorithm, nullptr);
    return digest;
}

bool pbkdf2Sha256(std::string_view secret, std::span<const std::uint8_t> salt, unsigned iterations, std::span<std::uint8_t> out) {
    // The count and every length must fit an int, since the library call takes ints; a zero count
    // is refused here.
    if (iterations == 0 || iterations > INT_MAX || secret.size() > INT_MAX || salt.size() > INT_MAX || out.size() > INT_MAX) return false;
    // PKCS5_PBKDF2_HMAC asks for no minimum salt length or count, so short published test vectors go
    // through the very call real secrets use. Empty inputs are passed as valid pointers.
    static const unsigned char nothing = 0;
    return PKCS5_PBKDF2_HMAC(secret.empty() ? reinterpret_cast<const char*>(&nothing) : secret.data(), static_cast<int>(secret.size()),
                             salt.empty() ? &nothing : salt.data(), static_cast<int>(salt.size()), static_cast<int>(iterations),
                             EVP_sha256(), static_cast<int>(out.size()), out.data()) == 1;
}

// CRYPTO_memcmp returns zero for equal ranges, and its time depends only on the size.
bool constantTimeEqual(const void* a, const void* b, std::size_t size) { return CRYPTO_memcmp(a, b, size) == 0; }

void wipe(void* bytes, std::size_t size) { OPENSSL_cleanse(bytes, size); }

std::unique_ptr<Aes256Gcm> Aes256Gcm::start(const Aes256Key& key, std::span<const std::uint8_t> iv, bool encrypting) {
    auto cipher = std::make_unique<OpenSslGcm>();
    if (!cipher->begin(key, iv, encrypting)) return nullptr;
    return cipher;
}

}  // namespace kaldeo::host::crypto
