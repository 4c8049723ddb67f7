/*
 * Converts between bytes and hexadecimal text. The encoder writes each byte as two lowercase
 * digits taken from a table. The decoder reads two digits per byte through hexDigitValue and
 * refuses odd lengths.
 */
#include "core/hex_text.h"

#include "core/hex_digit.h"

namespace kaldeo {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

}  // namespace

std::string lowercaseHex(std::span<const std::uint8_t> bytes) {
    // Each byte fills exactly two slots, so the string is sized once; 0xA7 gives 'a' (0xA7 >> 4 =
    // 10) then '7' (0xA7 & 15 = 7).
    std::string hex(2 * bytes.size(), '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        hex[2 * i] = hexDigits[bytes[i] >> 4];
        hex[2 * i + 1] = hexDigits[bytes[i] & 15];
    }
    return hex;
}

std::string lowercaseHex(std::string_view bytes) {
    return lowercaseHex(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::string> bytesOfHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes(hex.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = hexDigitValue(hex[2 * i]), low = hexDigitValue(hex[2 * i + 1]);
        // A negative value marks a non-digit; one bad character rejects the whole text, and no
        // partial bytes are returned.
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = static_cast<char>(high << 4 | low);
    }
    return bytes;
}

}  // namespace kaldeo
