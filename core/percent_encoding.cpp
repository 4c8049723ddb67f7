/*
 * Decodes and encodes percent escapes byte by byte, with no UTF-8 check in either direction.
 */
#include "core/percent_encoding.h"

#include "core/hex_digit.h"

namespace kaldeo {

std::optional<std::string> percentDecoded(std::string_view text, PercentForm form) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && form == PercentForm::Form) {
            bytes += ' ';
            continue;
        }
        if (c != '%') {
            bytes += c;
            continue;
        }
        // Both digits must exist. A "%" among the last two characters has no full escape, so
        // "ab%4" is invalid.
        const int high = i + 2 < text.size() ? hexDigitValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hexDigitValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            if (form == PercentForm::Strict) return std::nullopt;
            // In the lenient form the "%" is kept, and the characters after it are read again as
            // ordinary text, so "%zz" stays "%zz".
            bytes += c;
            continue;
        }
        // "%E9" and "%e9" both give the byte 0xE9.
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return bytes;
}

std::string encodeUriComponent(std::string_view text) {
    static constexpr std::string_view kept = "-_.!~*'()";
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Each byte is judged alone, so "é" (two UTF-8 bytes) becomes "%C3%A9", and a space
        // becomes "%20".
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            kept.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

}  // namespace kaldeo
