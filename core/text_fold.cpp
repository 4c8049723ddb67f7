#include "core/text_fold.h"

#include <array>

namespace kaldeo {

char32_t decodeUtf8At(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return lead < 0x80 ? lead : 0xFFFFFFFF;
    }
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFFFFFF;
        }
        code = (code << 6) | (next & 0x3F);
    }
    pos += length;
    return code;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

// Base letter of U+00C0..U+017F after canonical decomposition; 0 where the character has none
// (Æ, Ð, ×, Ø, Þ, ß, æ, ð, ÷, ø, þ, Đ, đ, Ħ, ħ, ı, Ĳ, ĳ, ĸ, Ŀ, ŀ, Ł, ł, ŉ, Ŋ, ŋ, Œ, œ, Ŧ, ŧ keep their form).
constexpr std::array<char, 0x180 - 0xC0> latinBases = [] {
    const char* table =
        "AAAAAA\0CEEEEIIII\0NOOOOO\0\0UUUUY\0\0"  // C0..DF
        "aaaaaa\0ceeeeiiii\0nooooo\0\0uuuuy\0y"    // E0..FF
        "AaAaAaCcCcCcCcDd\0\0EeEeEeEeEeGgGgGgGgHh\0\0IiIiIiIiI\0\0\0JjKk\0LlLlLl\0\0\0\0NnNnNn\0\0\0"  // 100..14B
        "OoOoOo\0\0RrRrRrSsSsSsSsTtTt\0\0UuUuUuUuUuUuWwYyYZzZzZz\0";                            // 14C..17F
    std::array<char, 0x180 - 0xC0> bases{};
    for (std::size_t i = 0; i < bases.size(); ++i) bases[i] = table[i];
    return bases;
}();

}  // namespace

std::string stripDiacritics(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t code = decodeUtf8At(text, pos);
        if (code >= 0x300 && code <= 0x36F) continue;  // a combining mark already decomposed
        if (code >= 0xC0 && code < 0x180 && latinBases[code - 0xC0] != 0) {
            out += latinBases[code - 0xC0];
            continue;
        }
        out.append(text.substr(start, pos - start));
    }
    return out;
}

}  // namespace kaldeo
