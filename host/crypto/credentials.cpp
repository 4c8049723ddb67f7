#include "host/crypto/credentials.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>
#include <span>

#include "core/credential_seal.h"
#include "core/hex_text.h"

namespace kaldeo::host {

std::optional<std::string> hashCredential(std::string_view secret, std::string_view saltHex, unsigned iterations) {
    const auto salt = bytesOfHex(saltHex);
    if (!salt || iterations == 0 || iterations > INT_MAX || secret.size() > INT_MAX || salt->size() > INT_MAX)
        return std::nullopt;
    unsigned char digest[32];
    // PKCS5_PBKDF2_HMAC asks for no minimum salt length or count, so the short published test
    // vectors go through the very call real credentials use. An empty secret or salt is passed as
    // a valid pointer with a zero length, never as null.
    static const unsigned char nothing = 0;
    if (PKCS5_PBKDF2_HMAC(secret.empty() ? reinterpret_cast<const char*>(&nothing) : secret.data(),
                          static_cast<int>(secret.size()), salt->empty() ? &nothing : reinterpret_cast<const unsigned char*>(salt->data()),
                          static_cast<int>(salt->size()), static_cast<int>(iterations), EVP_sha256(), sizeof digest,
                          digest) != 1)
        return std::nullopt;
    std::string out = lowercaseHex(std::span<const std::uint8_t>(digest));
    OPENSSL_cleanse(digest, sizeof digest);
    return out;
}

bool credentialMatches(std::string_view key, std::string_view stored, std::string_view presented) {
    return !key.empty() && !presented.empty() && digestsEqual(stored, sealCredential(key, presented));
}

bool digestsEqual(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty() || a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace kaldeo::host
