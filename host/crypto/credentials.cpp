/*
 * Turns secrets into hexadecimal PBKDF2 digests and checks presented digests against stored ones.
 * hashCredential decodes the salt, derives 32 bytes and formats them, while credentialMatches
 * seals the presented digest under the key and hands the result to digestsEqual for a
 * length-checked, constant-time comparison.
 */
#include "host/crypto/credentials.h"

#include <span>

#include "core/credential_seal.h"
#include "core/hex_text.h"
#include "host/crypto/primitives.h"

namespace kaldeo::host {

std::optional<std::string> hashCredential(std::string_view secret, std::string_view saltHex, unsigned iterations) {
    const auto salt = bytesOfHex(saltHex);
    if (!salt) return std::nullopt;
    std::uint8_t digest[32];
    if (!crypto::pbkdf2Sha256(secret, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(salt->data()), salt->size()),
                              iterations, digest))
        return std::nullopt;
    std::string out = lowercaseHex(std::span<const std::uint8_t>(digest));
    // The raw digest is cleared from the stack once its hexadecimal copy exists.
    crypto::wipe(digest, sizeof digest);
    return out;
}

bool credentialMatches(std::string_view key, std::string_view stored, std::string_view presented) {
    return !key.empty() && !presented.empty() && digestsEqual(stored, sealCredential(key, presented));
}

bool digestsEqual(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty() || a.size() != b.size()) return false;
    return crypto::constantTimeEqual(a.data(), b.data(), a.size());
}

}  // namespace kaldeo::host
