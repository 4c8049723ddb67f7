#pragma once
// Book and product barcodes as a scanner types them: EAN-13 (ISBN-13 is the EAN-13 of a book,
// prefix 978 or 979) and the older ten-character ISBN-10, each ending in a check digit.
//  - EAN-13: the twelve digits weighted 1, 3, 1, 3… from the left; the check digit brings the sum
//    to a multiple of 10.
//  - ISBN-10: the nine digits weighted 10, 9, … 2; the check character (0–9 or X for 10) brings
//    the sum to a multiple of 11.
// An ISBN-10 and the ISBN-13 "978" + its first nine digits + a new check digit name the same book;
// 979 ISBNs have no ten-character form.
#include <optional>
#include <string>
#include <string_view>

namespace kaldeo {

// The check digit of twelve digits; nullopt when `twelveDigits` is not twelve ASCII digits.
std::optional<char> ean13CheckDigit(std::string_view twelveDigits);
// The check character ('0'–'9' or 'X') of nine digits; nullopt when they are not nine digits.
std::optional<char> isbn10CheckCharacter(std::string_view nineDigits);

// "2070360024" → "9782070360024"; nullopt unless a valid ISBN-10 in compact form.
std::optional<std::string> isbn10ToIsbn13(std::string_view isbn10);
// "9782070360024" → "2070360024"; nullopt unless a valid 978 ISBN-13 in compact form.
std::optional<std::string> isbn13ToIsbn10(std::string_view isbn13);

// What was typed in the scanner field, read as a code.
struct ScannedCode {
    enum class Kind {
        Ean13,          // thirteen digits with a correct check digit
        Isbn10,         // nine digits then a correct check character
        WrongCheckDigit,// the shape of one of them, with a check digit that does not match
        Other,          // anything else: an article code or words of a designation
    };
    Kind kind = Kind::Other;
    std::string compact;   // the typed text without spaces and hyphens, x made X (Other: trimmed text)
    char expected = 0;     // WrongCheckDigit: the check digit the other digits call for
};

// Spaces and hyphens between the digits are allowed ("978-2-07-036002-4"), as printed under the bars.
ScannedCode readScannedCode(std::string_view typed);

}  // namespace kaldeo
