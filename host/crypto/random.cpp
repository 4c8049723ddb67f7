/*
 * Gives the secure random source in text forms: hexadecimal of a chosen number of bytes, and a
 * version-4 UUID built from 16 random bytes.
 */
#include "host/crypto/random.h"

#include <span>
#include <vector>

#include "core/hex_text.h"
#include "host/crypto/primitives.h"

namespace kaldeo::host {

std::optional<std::string> randomHex(std::size_t byteCount) {
    std::vector<std::uint8_t> bytes(byteCount);
    if (!crypto::randomBytes(bytes)) return std::nullopt;
    return lowercaseHex(std::span<const std::uint8_t>(bytes));
}

std::optional<std::string> randomUuid() {
    std::uint8_t bytes[16];
    if (!crypto::randomBytes(bytes)) return std::nullopt;
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    const std::string hex = lowercaseHex(std::span<const std::uint8_t>(bytes));
    // The 32 hexadecimal characters are split 8-4-4-4-12 by hyphens, giving 36 characters.
    return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) + '-' + hex.substr(20);
}

}  // namespace kaldeo::host
