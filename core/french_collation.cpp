#include "core/french_collation.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/text_fold.h"

namespace kaldeo {

namespace {

// A key is the primary weights, a zero byte, the secondary weights, a zero byte, the tertiary
// weights. Each character gives one element (some give two: æ is a then e) with one weight per
// level; an accent adds a secondary weight after its letter's, whether the text holds it composed
// (é) or as a combining mark (e followed by U+0301), so both spellings sort alike.

// Primary weights. Common characters take one byte; the two escapes are followed by the code
// point on three bytes, which keeps the rarer characters in code point order within their group.
constexpr unsigned char kEnd = 0x00;
constexpr unsigned char kWhiteSpace = 0x01;
constexpr unsigned char kFirstSymbol = 0x02;  // the listed punctuation and signs, the other symbols, the currencies
constexpr unsigned char kDigitZero = 0x81;
constexpr unsigned char kLetterA = 0x90;      // letters are three apart so that ı, ĸ, ŋ and þ fit after i, q, n and z
constexpr unsigned char kOtherScript = 0xF0;  // escape: every other character

constexpr unsigned char letter(char base) { return static_cast<unsigned char>(kLetterA + 3 * (base - 'a')); }

// Secondary weights: no accent, then the accents in the order French dictionaries use.
constexpr unsigned char kPlain = 0x05;
constexpr unsigned char kFirstRankedAccent = 0x10;
constexpr unsigned char kOtherAccent = 0x40;  // plus the mark's distance from U+0300
constexpr unsigned char kEth = 0xB0;          // ð after d and đ
constexpr unsigned char kMiddleDot = 0xB1;    // ŀ after l and ł
constexpr unsigned char kLongS = 0xB2;        // ſ after s and its accented forms

// Tertiary weights: lower case, upper case, then the ligatures and other variant forms.
constexpr unsigned char kLower = 0x05;
constexpr unsigned char kUpper = 0x07;
constexpr unsigned char kVariant = 0x09;
constexpr unsigned char kUpperVariant = 0x0B;

// Combining marks from the least to the most marked: acute, grave, breve, circumflex, caron,
// ring, diaeresis, double acute, tilde, dot above, solidus overlay, cedilla, ogonek, macron.
constexpr std::u32string_view kRankedMarks = U"\u0301\u0300\u0306\u0302\u030C\u030A\u0308\u030B\u0303\u0307\u0338\u0327\u0328\u0304";
constexpr char32_t kShortStrokeOverlay = 0x335;
constexpr char32_t kLongSolidusOverlay = 0x338;

unsigned char accentWeight(char32_t mark) {
    const std::size_t rank = kRankedMarks.find(mark);
    if (rank != std::u32string_view::npos) return static_cast<unsigned char>(kFirstRankedAccent + rank);
    return static_cast<unsigned char>(kOtherAccent + (mark - 0x300));
}

// U+00C0..U+017F: the base letter after canonical decomposition ('.' for the characters without
// one), the mark it carries as a letter of kRankedMarks ('a' for the first), and U or l for the case.
constexpr std::string_view kLatinBases =
    "aaaaaa.ceeeeiiii.nooooo..uuuuy..aaaaaa.ceeeeiiii.nooooo..uuuuy.y"
    "aaaaaaccccccccdd..eeeeeeeeeegggggggghh..iiiiiiiii...jjkk.llllll."
    "...nnnnnn...oooooo..rrrrrrsssssssstttt..uuuuuuuuuuuuwwyyyzzzzzz.";
constexpr std::string_view kLatinMarks =
    "badigf.lbadgbadg.ibadig..badga..badigf.lbadgbadg.ibadig..badga.g"
    "nnccmmaaddjjeeee..nnccjjmmeeddccjjlldd..iinnccmmj...ddll.aallee."
    "...aallee...nncchh..aalleeaaddlleellee..iinnccffhhmmddddgaajjee.";
constexpr std::string_view kLatinCase =
    "UUUUUUUUUUUUUUUUUUUUUUU-UUUUUUUllllllllllllllllllllllll-llllllll"
    "UlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUllUlUlUlU"
    "lUlUlUlUllUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUUlUlUll";

// Punctuation and signs in collation order, one group per primary weight, groups separated by
// spaces, the characters of a group in tertiary order: the hyphens, dashes, stops, quotes and
// brackets of French text, then the signs. The symbols not listed come after them, then the
// currencies. Ellipses are written as their dots.
constexpr std::u32string_view kSymbolGroups =
    U"_ - ‐‑ ‒ – — ― , ; : ! ¡ ? ¿ .․ · '‘’‚‛ ‹ › \"“”„‟ « » ( ) [ ] { } § ¶ @ * / \\ & # % ‰ † ‡ • ′ ″ "
    U"` ´ ^ ¯ ¨ ¸ ° © ® + ± ÷ × < = > ¬ | ¦ ~ ⁄";
constexpr std::u32string_view kCurrencyGroups = U"¤ ¢ $ £ ¥ ₣ ₤ ₦ ₩ ₪ ₫ € ₱ ₹ ₽";

constexpr std::size_t groupCount(std::u32string_view groups) {
    return static_cast<std::size_t>(std::count(groups.begin(), groups.end(), U' ')) + 1;
}
constexpr unsigned char kOtherSymbol = kFirstSymbol + groupCount(kSymbolGroups);  // escape: the symbols not listed
static_assert(kOtherSymbol + groupCount(kCurrencyGroups) < kDigitZero);

struct Symbol {
    char32_t code;
    unsigned char weight;
    unsigned char tertiary;
};

constexpr std::size_t symbolCount(std::u32string_view groups) { return groups.size() - (groupCount(groups) - 1); }
constexpr std::size_t kSymbolCount = symbolCount(kSymbolGroups) + symbolCount(kCurrencyGroups);

// The listed symbols sorted by code point, for a binary search.
constexpr std::array<Symbol, kSymbolCount> kSymbols = [] {
    std::array<Symbol, kSymbolCount> symbols{};
    std::size_t count = 0;
    const auto add = [&](std::u32string_view groups, unsigned char weight) {
        unsigned char tertiary = kLower;
        for (char32_t c : groups) {
            if (c == U' ') {
                ++weight;
                tertiary = kLower;
            } else {
                symbols[count++] = {c, weight, tertiary};
                tertiary += 2;
            }
        }
    };
    add(kSymbolGroups, kFirstSymbol);
    add(kCurrencyGroups, kOtherSymbol + 1);
    std::sort(symbols.begin(), symbols.end(), [](const Symbol& a, const Symbol& b) { return a.code < b.code; });
    return symbols;
}();

const Symbol* findSymbol(char32_t c) {
    const auto found = std::lower_bound(kSymbols.begin(), kSymbols.end(), c, [](const Symbol& s, char32_t code) { return s.code < code; });
    return found != kSymbols.end() && found->code == c ? &*found : nullptr;
}

// Controls, the soft hyphen, zero-width characters and variation selectors do not take part.
bool isIgnorable(char32_t c) {
    return (c < 0x20 && (c < 0x09 || c > 0x0D)) || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2060 && c <= 0x2064) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}

// Punctuation and symbol blocks: general punctuation to miscellaneous symbols and arrows,
// supplemental punctuation, CJK punctuation, compatibility and full-width forms, emoji.
bool isSymbolBlock(char32_t c) {
    return (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x2E00 && c <= 0x2E7F) || (c >= 0x3000 && c <= 0x303F) ||
           (c >= 0xFE10 && c <= 0xFE6F) || (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
           (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65) || (c >= 0x1F000 && c <= 0x1FAFF) || c == 0xFFFD;
}

class KeyBuilder {
public:
    void element(unsigned char primary, unsigned char tertiary) {
        primary_ += static_cast<char>(primary);
        secondary_ += static_cast<char>(kPlain);
        tertiary_ += static_cast<char>(tertiary);
    }
    void escaped(unsigned char escape, char32_t code, unsigned char tertiary) {
        element(escape, tertiary);
        primary_ += static_cast<char>(code >> 16);
        primary_ += static_cast<char>((code >> 8) & 0xFF);
        primary_ += static_cast<char>(code & 0xFF);
    }
    void accent(unsigned char weight) { secondary_ += static_cast<char>(weight); }

    // Trailing plain and lower-case weights are dropped: they are the smallest of their level and
    // texts equal at the primary level have as many of them, so the order is unchanged.
    std::string finish() {
        while (!secondary_.empty() && static_cast<unsigned char>(secondary_.back()) == kPlain) secondary_.pop_back();
        while (!tertiary_.empty() && static_cast<unsigned char>(tertiary_.back()) == kLower) tertiary_.pop_back();
        std::string key = std::move(primary_);
        key.reserve(key.size() + secondary_.size() + tertiary_.size() + 2);
        key += static_cast<char>(kEnd);
        key += secondary_;
        key += static_cast<char>(kEnd);
        key += tertiary_;
        return key;
    }

private:
    std::string primary_, secondary_, tertiary_;
};

// Adds a letter of U+00C0..U+017F; false for the two signs of that range.
bool addLatin(KeyBuilder& key, char32_t c) {
    const std::size_t i = c - 0xC0;
    const bool upper = kLatinCase[i] == 'U';
    const unsigned char tertiary = upper ? kUpper : kLower;
    const unsigned char variant = upper ? kUpperVariant : kVariant;
    if (kLatinBases[i] != '.') {
        key.element(letter(kLatinBases[i]), tertiary);
        key.accent(static_cast<unsigned char>(kFirstRankedAccent + (kLatinMarks[i] - 'a')));
        return true;
    }
    const auto twoLetters = [&](char first, char second) {
        key.element(letter(first), variant);
        key.element(letter(second), variant);
    };
    const auto struck = [&](char base, unsigned char weight) {
        key.element(letter(base), tertiary);
        key.accent(weight);
    };
    switch (c) {
        case 0xC6: case 0xE6: twoLetters('a', 'e'); break;                        // Æ æ
        case 0x152: case 0x153: twoLetters('o', 'e'); break;                      // Œ œ
        case 0x132: case 0x133: twoLetters('i', 'j'); break;                      // Ĳ ĳ
        case 0xDF: twoLetters('s', 's'); break;                                   // ß
        case 0x17F: struck('s', kLongS); break;                                   // ſ
        case 0xD8: case 0xF8: struck('o', accentWeight(kLongSolidusOverlay)); break;  // Ø ø
        case 0x110: case 0x111: struck('d', accentWeight(kShortStrokeOverlay)); break;  // Đ đ
        case 0x126: case 0x127: struck('h', accentWeight(kShortStrokeOverlay)); break;  // Ħ ħ
        case 0x141: case 0x142: struck('l', accentWeight(kShortStrokeOverlay)); break;  // Ł ł
        case 0x166: case 0x167: struck('t', accentWeight(kShortStrokeOverlay)); break;  // Ŧ ŧ
        case 0xD0: case 0xF0: struck('d', kEth); break;                           // Ð ð
        case 0x13F: case 0x140: struck('l', kMiddleDot); break;                   // Ŀ ŀ
        case 0x131: key.element(letter('i') + 1, kLower); break;                  // ı
        case 0x138: key.element(letter('q') + 1, kLower); break;                  // ĸ
        case 0x14A: case 0x14B: key.element(letter('n') + 1, tertiary); break;    // Ŋ ŋ
        case 0xDE: case 0xFE: key.element(letter('z') + 1, tertiary); break;      // Þ þ
        case 0x149:  // ŉ: the modifier letter apostrophe, then n
            key.escaped(kOtherScript, 0x2BC, kVariant);
            key.element(letter('n'), kVariant);
            break;
        default: return false;  // × ÷
    }
    return true;
}

void addCharacter(KeyBuilder& key, char32_t c, std::string_view spelling) {
    if (c >= 'a' && c <= 'z') return key.element(letter(static_cast<char>(c)), kLower);
    if (c >= 'A' && c <= 'Z') return key.element(letter(static_cast<char>(c - 'A' + 'a')), kUpper);
    if (c >= '0' && c <= '9') return key.element(static_cast<unsigned char>(kDigitZero + (c - '0')), kLower);
    if (isIgnorable(c)) return;
    if (c == ' ') return key.element(kWhiteSpace, kLower);
    if (c != 0xFFFFFFFF && trimWhiteSpace(spelling).empty()) return key.element(kWhiteSpace, kVariant);
    if (c >= 0x300 && c <= 0x36F) return key.accent(accentWeight(c));
    if (c >= 0xC0 && c < 0x180 && addLatin(key, c)) return;
    if (const Symbol* symbol = findSymbol(c)) return key.element(symbol->weight, symbol->tertiary);
    const auto digit = [&](char32_t d) { key.element(static_cast<unsigned char>(kDigitZero + d), kVariant); };
    const auto fraction = [&](char32_t numerator, char32_t denominator) {
        digit(numerator);
        key.element(findSymbol(U'⁄')->weight, kVariant);
        digit(denominator);
    };
    const auto dots = [&](int count) {
        for (int i = 0; i < count; ++i) key.element(findSymbol(U'.')->weight, kVariant);
    };
    switch (c) {
        case 0xAA: return key.element(letter('a'), kVariant);  // ª
        case 0xBA: return key.element(letter('o'), kVariant);  // º
        case 0xB9: return digit(1);                            // ¹
        case 0xB2: return digit(2);                            // ²
        case 0xB3: return digit(3);                            // ³
        case 0xBC: return fraction(1, 4);                      // ¼
        case 0xBD: return fraction(1, 2);                      // ½
        case 0xBE: return fraction(3, 4);                      // ¾
        case 0xB5: return key.escaped(kOtherScript, 0x3BC, kVariant);  // micro sign: Greek mu
        case 0x2025: return dots(2);                           // ‥
        case 0x2026: return dots(3);                           // …
        default: break;
    }
    if (c == 0xFFFFFFFF) return key.escaped(kOtherSymbol, 0xFFFD, kLower);  // a byte that is not UTF-8
    key.escaped(isSymbolBlock(c) ? kOtherSymbol : kOtherScript, c, kLower);
}

}  // namespace

std::string frenchCollationKey(std::string_view text) {
    KeyBuilder key;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = decodeUtf8At(text, pos);
        addCharacter(key, c, text.substr(start, pos - start));
    }
    return key.finish();
}

void appendFrenchCollationKey(std::string& out, std::string_view text) { out += frenchCollationKey(text); }

int compareFrench(std::string_view a, std::string_view b) {
    const std::string keyA = frenchCollationKey(a);
    const std::string keyB = frenchCollationKey(b);
    const int order = std::memcmp(keyA.data(), keyB.data(), std::min(keyA.size(), keyB.size()));
    if (order != 0) return order;
    return keyA.size() < keyB.size() ? -1 : keyA.size() > keyB.size() ? 1 : 0;
}

}  // namespace kaldeo
