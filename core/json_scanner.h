#pragma once
// A reader that walks JSON text left to right without building it, for texts too large to go
// through the JSON library's tree or its character-by-character lexer: backup files of a few
// hundred megabytes and the commands that carry them. Every method skips the white space before
// what it reads and leaves the position after it; a failure leaves the position unspecified.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kaldeo {

class JsonScanner {
public:
    explicit JsonScanner(std::string_view text) : text_(text) {}

    std::size_t position() const { return pos_; }
    // Whether only white space is left.
    bool atEnd() {
        skipSpace();
        return pos_ >= text_.size();
    }
    // Consumes `c` when it comes next.
    bool consume(char c) {
        if (!peek(c)) return false;
        ++pos_;
        return true;
    }
    // Whether `c` comes next, without consuming it.
    bool peek(char c) {
        skipSpace();
        return pos_ < text_.size() && text_[pos_] == c;
    }
    // The next character, '\0' at the end, without consuming it.
    char nextChar() {
        skipSpace();
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    bool literal(std::string_view word);
    // A string, decoded: escapes resolved, control characters, lone surrogates and invalid UTF-8
    // refused, as the JSON library does.
    std::optional<std::string> string();
    // The same string appended to `out`, which keeps its length when the string is refused.
    bool appendString(std::string& out);
    // A number, by the JSON grammar. Integers and short decimals are converted exactly (digits
    // below 2^53 scaled by an exactly representable power of ten), longer ones through std::pow;
    // nullopt for one that overflows.
    std::optional<double> number();
    // Skips a string; the positions of its first character and of its closing quote.
    std::optional<std::pair<std::size_t, std::size_t>> stringExtent();
    // Any value, returned as its text (checked later by whoever parses it).
    std::optional<std::string_view> valueText();
    // Any value, checked as validValue does, returned as its text.
    std::optional<std::string_view> validValueText();
    // An array's elements, each as its text (checked later by whoever parses it).
    std::optional<std::vector<std::string_view>> arrayElements();
    // The text between an array's opening bracket and the first closing bracket after it, consumed
    // with both: the whole inside of an array that holds no array, such as an array of numbers.
    std::optional<std::string_view> flatArrayInside();
    // Checks one value the way the JSON library accepts it, without building it: strings wholly
    // (escapes, UTF-8, control characters), numbers by their grammar, and any nesting depth.
    bool validValue();
    // An integer without sign, fraction or exponent, and without leading zeros; nullopt above `limit`.
    std::optional<std::uint64_t> unsignedInteger(std::uint64_t limit);

private:
    void skipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t')) ++pos_;
    }
    bool skipString();
    bool validString();
    bool validNumber();
    // A number as the grammar writes it: whether it has neither fraction nor exponent and, when
    // `Convert`, its first 19 significant digits and the power of ten that scales them.
    struct NumberParts {
        std::uint64_t digits = 0;
        int exponent = 0;
        bool negative = false;
        bool integer = true;
    };
    template <bool Convert>
    bool scanNumber(NumberParts& parts);

    std::string_view text_;
    std::size_t pos_ = 0;
};

// The integers from 0 to 255 of `list`, separated by commas and white space, as an array of bytes
// holds them between its brackets; empty for white space alone. Read in one tight loop: a backup
// file holds tens of millions of them.
std::optional<std::vector<unsigned char>> parseByteList(std::string_view list);

// Whether `text` is one JSON value, with nothing but white space around it: the same verdict as the
// JSON library's accept, a leading UTF-8 byte order mark included, several times faster. Only a NUL
// character differs: the library stops reading at it, whereas here it is refused like any other.
bool isValidJson(std::string_view text);

// The text of the member `name` of the object whose text is `object`, the last one when the name
// repeats (as the JSON library reads it); nullopt when there is none or when `object` is not an
// object. Only the top-level members are looked at.
std::optional<std::string_view> memberText(std::string_view object, std::string_view name);

// Decodes the string whose characters lie between `begin` and `end` (as stringExtent gives them)
// to the start of `text` itself, with the same checks as JsonScanner::string; returns the decoded
// length, the rest of `text` being then unspecified. `text` is left untouched when it fails. This
// turns a command's text into its largest argument without a second copy of it.
std::optional<std::size_t> decodeStringInPlace(std::string& text, std::size_t begin, std::size_t end);

}  // namespace kaldeo
