#include "host/crypto/sha256.h"

#include <openssl/evp.h>

#include <span>

#include "core/hex_text.h"

namespace kaldeo::host {

std::string sha256Hex(std::string_view text) {
    // Fetched once: looking the algorithm up costs as much as hashing a short text.
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, sha256, nullptr);
    return lowercaseHex(std::span<const std::uint8_t>(digest, length));
}

}  // namespace kaldeo::host
