#include "core/label_pattern.h"

#include <algorithm>
#include <array>
#include <locale>

#include "core/text_fold.h"

namespace kaldeo {

// std::regex works on bytes, so over UTF-8 it can neither ignore the case of "É" nor treat "[ée]"
// as one character. Texts and patterns are therefore folded to one byte per character, in lower
// case: Latin-1 characters as their own code, ’ and œ (the two French characters beyond Latin-1)
// as the bytes Windows-1252 gives them, white space as a space so that \s finds no-break spaces,
// and every other character as 0x1A, which no pattern names. The expression then runs in the
// classic locale, where only ASCII letters, digits and underscore are word characters: exactly
// the boundary \b must see. A match at byte i of the folded text is at character i of the
// original, so replacements are made in the original text, whose letter case is kept.
namespace {

constexpr char kOtherCharacter = 0x1A;

bool isWhiteSpace(char32_t code) {
    if (code == 0xFFFFFFFF) return false;  // invalid UTF-8 byte
    std::string encoded;
    appendUtf8(encoded, code);
    return trimWhiteSpace(encoded).empty();
}

char foldedCharacter(char32_t code) {
    if (code == 0xFFFFFFFF) return kOtherCharacter;  // invalid UTF-8 byte
    if (code >= 0x80 && isWhiteSpace(code)) return ' ';
    std::string encoded;
    appendUtf8(encoded, code);
    const std::string lowered = toLowerCase(encoded);
    std::size_t pos = 0;
    const char32_t lower = decodeUtf8At(lowered, pos);
    if (lower < 0x80 || (lower >= 0xA0 && lower <= 0xFF)) return static_cast<char>(lower);
    if (lower == 0x2019) return static_cast<char>(0x92);  // ’
    if (lower == 0x153) return static_cast<char>(0x9C);   // œ
    return kOtherCharacter;
}

struct FoldedText {
    std::string bytes;                 // one byte per character
    std::vector<std::size_t> offsets;  // byte offset in the original of each character, then its size
};

FoldedText fold(std::string_view text) {
    FoldedText folded;
    std::size_t pos = 0;
    while (pos < text.size()) {
        folded.offsets.push_back(pos);
        folded.bytes += foldedCharacter(decodeUtf8At(text, pos));
    }
    folded.offsets.push_back(text.size());
    return folded;
}

// Escapes (\b, \s, \(…) keep their letter case: \S or \B would mean something else.
std::string foldPattern(std::string_view pattern) {
    std::string folded;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        if (pattern[pos] == '\\' && pos + 1 < pattern.size() && static_cast<unsigned char>(pattern[pos + 1]) < 0x80) {
            folded.append(pattern.substr(pos, 2));
            pos += 2;
            continue;
        }
        folded += foldedCharacter(decodeUtf8At(pattern, pos));
    }
    return folded;
}

}  // namespace

LabelPattern::LabelPattern(std::string_view pattern) {
    regex_.imbue(std::locale::classic());
    regex_.assign(foldPattern(pattern), std::regex::ECMAScript);
}

bool LabelPattern::foundIn(std::string_view text) const { return std::regex_search(fold(text).bytes, regex_); }

std::string LabelPattern::replaceAll(std::string_view text, std::string_view replacement) const {
    const FoldedText folded = fold(text);
    std::string out;
    std::size_t copiedUpTo = 0;  // byte offset in `text`
    for (auto it = std::sregex_iterator(folded.bytes.begin(), folded.bytes.end(), regex_); it != std::sregex_iterator(); ++it) {
        const auto first = static_cast<std::size_t>(it->position(0));
        const std::size_t start = folded.offsets[first];
        out.append(text.substr(copiedUpTo, start - copiedUpTo)).append(replacement);
        copiedUpTo = folded.offsets[first + static_cast<std::size_t>(it->length(0))];
    }
    out.append(text.substr(copiedUpTo));
    return out;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) decodeUtf8At(text, pos);
    return count;
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> found;
    std::size_t wordStart = std::string_view::npos;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const bool space = isWhiteSpace(decodeUtf8At(text, pos));
        if (space && wordStart != std::string_view::npos) {
            found.push_back(text.substr(wordStart, start - wordStart));
            wordStart = std::string_view::npos;
        } else if (!space && wordStart == std::string_view::npos) {
            wordStart = start;
        }
    }
    if (wordStart != std::string_view::npos) found.push_back(text.substr(wordStart));
    return found;
}

bool containsAny(std::string_view text, std::initializer_list<std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(), [&](std::string_view part) { return text.find(part) != std::string_view::npos; });
}

namespace {

bool isSeparator(char32_t code) {
    static constexpr std::array<char32_t, 13> kSeparators{U'/', U'\\', U'|', U'&', U'+', U',', U';',
                                                          U':', U'-', U'·', U'•', U'–', U'—'};
    return std::find(kSeparators.begin(), kSeparators.end(), code) != kSeparators.end();
}

}  // namespace

std::string withoutTrailingSeparators(std::string_view text) {
    std::size_t end = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t code = decodeUtf8At(text, pos);
        if (!isSeparator(code) && !trimWhiteSpace(text.substr(start, pos - start)).empty()) end = pos;
    }
    return std::string(text.substr(0, end));
}

}  // namespace kaldeo
