#include "core/credential_digest.h"

#include "core/hex_text.h"
#include "core/hmac_sha256.h"

namespace kaldeo {

Sha256Digest pbkdf2HmacSha256(std::string_view secret, std::string_view salt, unsigned iterations) {
    const HmacSha256Key key = hmacSha256Key(secret);
    // The first code is HMAC(secret, salt ‖ block index 1 as a 32-bit big-endian integer).
    std::string firstMessage(salt);
    firstMessage.append("\0\0\0\1", 4);
    const Sha256Digest firstCode = hmacSha256(key, firstMessage);

    Sha256State code;
    for (int i = 0; i < 8; ++i)
        code[i] = std::uint32_t{firstCode[4 * i]} << 24 | std::uint32_t{firstCode[4 * i + 1]} << 16 |
                  std::uint32_t{firstCode[4 * i + 2]} << 8 | firstCode[4 * i + 3];
    Sha256State sum = code;
    // Every later code is HMAC of the one before: one block for the inner hash and one for the
    // outer, the key's blocks being already in the states. The state words of one hash are the
    // next block's words as they are, so no byte is written until the end.
    for (unsigned i = 1; i < iterations; ++i) {
        Sha256State inner = key.inner;
        sha256CompressDigestBlock(inner, code);
        code = key.outer;
        sha256CompressDigestBlock(code, inner);
        for (int w = 0; w < 8; ++w) sum[w] ^= code[w];
    }
    return sha256DigestOf(sum);
}

std::optional<std::string> hashCredential(std::string_view secret, std::string_view saltHex, unsigned iterations) {
    const auto salt = bytesOfHex(saltHex);
    if (!salt || iterations == 0) return std::nullopt;
    return lowercaseHex(pbkdf2HmacSha256(secret, *salt, iterations));
}

}  // namespace kaldeo
