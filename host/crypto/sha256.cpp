/*
 * Gives the platform's SHA-256 of a text as lowercase hexadecimal.
 */
#include "host/crypto/sha256.h"

#include <span>

#include "core/hex_text.h"
#include "host/crypto/primitives.h"

namespace kaldeo::host {

std::string sha256Hex(std::string_view text) {
    const crypto::Sha256Digest digest = crypto::sha256(text);
    return lowercaseHex(std::span<const std::uint8_t>(digest));
}

}  // namespace kaldeo::host
