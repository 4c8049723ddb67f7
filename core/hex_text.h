#pragma once
// Bytes written as hexadecimal text, two characters per byte, and read back.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kaldeo {

// Two lowercase hexadecimal characters per byte.
std::string lowercaseHex(std::string_view bytes);
std::string lowercaseHex(std::span<const std::uint8_t> bytes);

// The bytes written in `hex` (either case, two characters per byte, nothing else; "" gives no
// bytes); nullopt for an odd length or any other character.
std::optional<std::string> bytesOfHex(std::string_view hex);

}  // namespace kaldeo
