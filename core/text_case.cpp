#include "core/text_case.h"

#include "core/text_fold.h"

namespace kaldeo {

namespace {

// The upper-case form of a lower-case letter of U+00B5..U+017F, or 0 when the character is not one.
// Latin Extended-A alternates upper and lower case, the lower one following its capital.
char32_t upperLatin(char32_t c) {
    if (c == 0xB5) return 0x39C;  // micro sign: Greek capital mu
    if (c >= 0xE0 && c <= 0xFE) return c == 0xF7 ? 0 : c - 0x20;
    if (c == 0xFF) return 0x178;
    if (c == 0x131) return 'I';  // dotless i
    if (c == 0x17F) return 'S';  // long s
    const auto oddRun = [&](char32_t first, char32_t last) { return c > first && c <= last && (c - first) % 2 == 1; };
    if (oddRun(0x100, 0x12F) || oddRun(0x132, 0x137) || oddRun(0x139, 0x148) || oddRun(0x14A, 0x177) || oddRun(0x179, 0x17E))
        return c - 1;
    return 0;
}

}  // namespace

std::string upperCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t code = decodeUtf8At(text, pos);
        if (code >= 'a' && code <= 'z') {
            out += static_cast<char>(code - 0x20);
        } else if (code == 0xDF) {
            out += "SS";
        } else if (code == 0x149) {
            out += "\xCA\xBCN";  // n preceded by apostrophe: modifier apostrophe and N
        } else if (const char32_t upper = code < 0x180 ? upperLatin(code) : 0) {
            appendUtf8(out, upper);
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

}  // namespace kaldeo
