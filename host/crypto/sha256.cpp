#include "host/crypto/sha256.h"

#include <openssl/evp.h>

namespace kaldeo::host {

std::string sha256Hex(std::string_view text) {
    // Fetched once: looking the algorithm up costs as much as hashing a short text.
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, sha256, nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out(length * 2, '0');
    for (unsigned int i = 0; i < length; ++i) {
        out[2 * i] = hex[digest[i] >> 4];
        out[2 * i + 1] = hex[digest[i] & 15];
    }
    return out;
}

}  // namespace kaldeo::host
