#pragma once
// HMAC-SHA-256 (RFC 2104). The key's two padded blocks are hashed once into a HmacSha256Key, so
// that a caller computing many codes under one key (PBKDF2) starts each from those states.
#include <string_view>

#include "core/sha256.h"

namespace kaldeo {

struct HmacSha256Key {
    Sha256State inner;  // after the block key XOR 0x36…
    Sha256State outer;  // after the block key XOR 0x5c…
};

// A key longer than a block is hashed first, as HMAC requires.
HmacSha256Key hmacSha256Key(std::string_view key);

Sha256Digest hmacSha256(const HmacSha256Key& key, std::string_view message);
Sha256Digest hmacSha256(std::string_view key, std::string_view message);

}  // namespace kaldeo
