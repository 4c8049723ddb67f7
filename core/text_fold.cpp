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

namespace {

bool isTrimmedSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// The lower-case form of an upper-case letter of U+00C0..U+017F, or 0 when the character is not
// one. Latin Extended-A alternates upper and lower case, starting on an even code point in some
// runs and on an odd one in others.
char32_t lowerLatin(char32_t c) {
    if (c >= 0xC0 && c <= 0xDE) return c == 0xD7 ? 0 : c + 0x20;
    const auto evenRun = [&](char32_t first, char32_t last) { return c >= first && c <= last && (c - first) % 2 == 0; };
    if (evenRun(0x100, 0x12E) || evenRun(0x132, 0x136) || evenRun(0x139, 0x147) || evenRun(0x14A, 0x176) || evenRun(0x179, 0x17D))
        return c + 1;
    if (c == 0x178) return 0xFF;
    return 0;
}

// The reverse of lowerLatin, plus the dotless i and the long s, whose capitals are plain ASCII.
char32_t upperLatin(char32_t c) {
    if (c >= 0xE0 && c <= 0xFE) return c == 0xF7 ? 0 : c - 0x20;
    if (c == 0xFF) return 0x178;
    if (c == 0x131) return 'I';
    if (c == 0x17F) return 'S';
    const auto everyOther = [&](char32_t first, char32_t last) { return c >= first && c <= last && (c - first) % 2 == 0; };
    if (everyOther(0x101, 0x12F) || everyOther(0x133, 0x137) || everyOther(0x13A, 0x148) || everyOther(0x14B, 0x177) ||
        everyOther(0x17A, 0x17E))
        return c - 1;
    return 0;
}

}  // namespace

std::string_view trimWhiteSpace(std::string_view text) {
    std::size_t first = text.size();
    std::size_t last = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        if (!isTrimmedSpace(decodeUtf8At(text, pos))) {
            if (first == text.size()) first = start;
            last = pos;
        }
    }
    return first < last ? text.substr(first, last - first) : std::string_view{};
}

std::string toLowerCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t code = decodeUtf8At(text, pos);
        if (code >= 'A' && code <= 'Z') {
            out += static_cast<char>(code + 0x20);
        } else if (code == 0x130) {
            out += "i\xCC\x87";  // capital I with dot above: i and a combining dot
        } else if (const char32_t lower = code < 0x180 ? lowerLatin(code) : 0) {
            appendUtf8(out, lower);
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

std::string toUpperCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t code = decodeUtf8At(text, pos);
        if (code >= 'a' && code <= 'z') {
            out += static_cast<char>(code - 0x20);
        } else if (const char32_t upper = code < 0x180 ? upperLatin(code) : 0) {
            appendUtf8(out, upper);
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

}  // namespace kaldeo
