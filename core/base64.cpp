/*
 * Encodes bytes to padded Base64 in fixed slices appended to one output string, and decodes by
 * collecting 6-bit values from a lookup table into bytes. The slices are a multiple of 3 bytes, so
 * only the final slice can produce '=' padding. The decoder skips ASCII white space and stops at
 * the first '='.
 */
#include "core/base64.h"

#include <array>

namespace kaldeo {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Slices of 32,766 bytes, the multiple of 3 nearest below 32,768, so that encoded slices join
// without inner padding.
constexpr std::size_t sliceBytes = 32766;

// Built at compile time: each byte maps to its 6-bit value, or to -1 outside the alphabet. '=' and
// white space are handled before the lookup is reached.
constexpr std::array<signed char, 256> decodingTable = [] {
    std::array<signed char, 256> table{};
    table.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    return table;
}();

bool isAsciiWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

void encodeSlice(std::string_view bytes, std::string& out) {
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned triple = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        out += alphabet[(triple >> 18) & 63];
        out += alphabet[(triple >> 12) & 63];
        out += alphabet[(triple >> 6) & 63];
        out += alphabet[triple & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 0) return;
    // Example: a single final byte 0x4D gives triple 0x4D0000, which is written as 'T', 'Q', then
    // "==".
    const unsigned triple = (at(i) << 16) | (rest == 2 ? at(i + 1) << 8 : 0);
    out += alphabet[(triple >> 18) & 63];
    out += alphabet[(triple >> 12) & 63];
    out += rest == 2 ? alphabet[(triple >> 6) & 63] : '=';
    out += '=';
}

}  // namespace

std::string toBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t start = 0; start < bytes.size(); start += sliceBytes)
        encodeSlice(bytes.substr(start, sliceBytes), out);
    return out;
}

Result<std::string> decodeBase64(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    unsigned buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=') break;
        if (isAsciiWhiteSpace(c)) continue;
        const int value = decodingTable[static_cast<unsigned char>(c)];
        if (value < 0)
            return makeError("Caractère base64 invalide", "octet " + std::to_string(static_cast<unsigned char>(c)) + " à la position " + std::to_string(i));
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        // Once 8 bits are ready, the top 8 unread bits become a byte. Older bits shift out of the
        // unsigned buffer harmlessly, because at most 13 live bits are ever needed.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

}  // namespace kaldeo
