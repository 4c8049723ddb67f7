/*
 * Checks and converts EAN-13 and ISBN-10 codes. compactDigits normalises typed text, and the two
 * check functions compute the final character from the leading digits. The ISBN converters use
 * those check functions to move between ISBN-10 and 978-prefixed ISBN-13. readScannedCode sorts a
 * typed entry by its compact length and its check character.
 */
#include "core/counter/barcode.h"

#include <algorithm>

#include "core/text_fold.h"

namespace kaldeo {
namespace {

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Spaces and hyphens removed, a final x upper-cased; nullopt when anything else than digits, a
// final X, spaces or hyphens is present.
std::optional<std::string> compactDigits(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' || c == '-') continue;
        if (c == 'x') c = 'X';
        if (!(c >= '0' && c <= '9') && c != 'X') return std::nullopt;
        out.push_back(c);
    }
    const std::size_t x = out.find('X');
    // X is allowed only as the last character. find gives the first X, so "12X4" and "XX" are both
    // refused.
    if (x != std::string::npos && x + 1 != out.size()) return std::nullopt;
    return out;
}

}  // namespace

std::optional<char> ean13CheckDigit(std::string_view twelveDigits) {
    if (twelveDigits.size() != 12 || !allDigits(twelveDigits)) return std::nullopt;
    int sum = 0;
    // Example, for 978207036002: the weighted sum is 86, so the check digit is (10 − 6) % 10 = 4.
    // The outer % 10 turns a sum that is already a multiple of ten into '0'.
    for (std::size_t i = 0; i < 12; ++i) sum += (twelveDigits[i] - '0') * (i % 2 == 0 ? 1 : 3);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::optional<char> isbn10CheckCharacter(std::string_view nineDigits) {
    if (nineDigits.size() != 9 || !allDigits(nineDigits)) return std::nullopt;
    int sum = 0;
    for (std::size_t i = 0; i < 9; ++i) sum += (nineDigits[i] - '0') * static_cast<int>(10 - i);
    // Example, for 207036002: the weighted sum is 128 and 128 % 11 = 7, so the check is 4. A
    // remainder of 0 gives check 0, and 1 gives 10, written X.
    const int check = (11 - sum % 11) % 11;
    return check == 10 ? 'X' : static_cast<char>('0' + check);
}

std::optional<std::string> isbn10ToIsbn13(std::string_view isbn10) {
    // An invalid first nine digits give nullopt, which never equals a char, so the input is
    // refused. Input must already be compact.
    if (isbn10.size() != 10 || isbn10CheckCharacter(isbn10.substr(0, 9)) != isbn10[9]) return std::nullopt;
    std::string out = "978";
    out.append(isbn10.substr(0, 9));
    // The dereference holds because out is twelve digits by construction.
    out.push_back(*ean13CheckDigit(out));
    return out;
}

std::optional<std::string> isbn13ToIsbn10(std::string_view isbn13) {
    if (isbn13.size() != 13 || !isbn13.starts_with("978") || ean13CheckDigit(isbn13.substr(0, 12)) != isbn13[12])
        return std::nullopt;
    // The ISBN-10 body is positions 3 to 11 of the ISBN-13; its old check character is recomputed.
    std::string out(isbn13.substr(3, 9));
    out.push_back(*isbn10CheckCharacter(out));
    return out;
}

ScannedCode readScannedCode(std::string_view typed) {
    const std::string_view trimmed = trimWhiteSpace(typed);
    const std::optional<std::string> compact = compactDigits(trimmed);
    // Any thirteen digits are classed Ean13 or WrongCheckDigit, whatever their prefix.
    if (compact && compact->size() == 13 && allDigits(*compact)) {
        const char expected = *ean13CheckDigit(std::string_view(*compact).substr(0, 12));
        if (expected == compact->back()) return {ScannedCode::Kind::Ean13, *compact, 0};
        return {ScannedCode::Kind::WrongCheckDigit, *compact, expected};
    }
    // The first nine characters must be digits. The tenth is a digit or X, since compactDigits
    // already refused anything else.
    if (compact && compact->size() == 10 && allDigits(std::string_view(*compact).substr(0, 9))) {
        const char expected = *isbn10CheckCharacter(std::string_view(*compact).substr(0, 9));
        if (expected == compact->back()) return {ScannedCode::Kind::Isbn10, *compact, 0};
        return {ScannedCode::Kind::WrongCheckDigit, *compact, expected};
    }
    // Other keeps the trimmed text with its spaces and hyphens, not the compact form.
    return {ScannedCode::Kind::Other, std::string(trimmed), 0};
}

}  // namespace kaldeo
