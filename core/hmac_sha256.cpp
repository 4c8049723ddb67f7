/*
 * Computes HMAC-SHA-256 from two SHA-256 states saved after the key block. The inner state is
 * resumed over the message, and the outer state over the inner digest. The string-key overload
 * prepares the key again on every call.
 */
#include "core/hmac_sha256.h"

#include <algorithm>
#include <array>

namespace kaldeo {

namespace {

// Hashes exactly one block, the key block XORed byte by byte with pad, and returns the hasher's
// state so that later hashes can resume after that block.
Sha256State stateAfterPaddedKey(const std::array<char, sha256BlockSize>& block, char pad) {
    std::array<char, sha256BlockSize> padded;
    for (std::size_t i = 0; i < block.size(); ++i) padded[i] = static_cast<char>(block[i] ^ pad);
    Sha256 hasher;
    hasher.update(std::string_view(padded.data(), padded.size()));
    return hasher.state();
}

}  // namespace

HmacSha256Key hmacSha256Key(std::string_view key) {
    // Zero-initialised, so a shorter key is padded with zero bytes; a longer key is first replaced
    // by its 32-byte digest, then zero-padded.
    std::array<char, sha256BlockSize> block{};
    if (key.size() > sha256BlockSize) {
        const Sha256Digest hashed = sha256(key);
        std::copy(hashed.begin(), hashed.end(), block.begin());
    } else {
        std::copy(key.begin(), key.end(), block.begin());
    }
    return HmacSha256Key{stateAfterPaddedKey(block, 0x36), stateAfterPaddedKey(block, 0x5c)};
}

Sha256Digest hmacSha256(const HmacSha256Key& key, std::string_view message) {
    Sha256 inner(key.inner, sha256BlockSize);
    inner.update(message);
    const Sha256Digest innerDigest = inner.finish();
    Sha256 outer(key.outer, sha256BlockSize);
    outer.update(digestBytes(innerDigest));
    return outer.finish();
}

Sha256Digest hmacSha256(std::string_view key, std::string_view message) { return hmacSha256(hmacSha256Key(key), message); }

}  // namespace kaldeo
