#include "host/crypto/credentials.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>
#include <vector>

#include "core/credential_seal.h"
#include "core/hex_digit.h"

namespace kaldeo::host {

namespace {

std::optional<std::vector<unsigned char>> bytesOfHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<unsigned char> bytes(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = hexDigitValue(hex[2 * i]), low = hexDigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return bytes;
}

}  // namespace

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
                          static_cast<int>(secret.size()), salt->empty() ? &nothing : salt->data(),
                          static_cast<int>(salt->size()), static_cast<int>(iterations), EVP_sha256(), sizeof digest,
                          digest) != 1)
        return std::nullopt;
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string out(2 * sizeof digest, '0');
    for (std::size_t i = 0; i < sizeof digest; ++i) {
        out[2 * i] = hexDigits[digest[i] >> 4];
        out[2 * i + 1] = hexDigits[digest[i] & 15];
    }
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
