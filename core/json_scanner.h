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
    bool atEnd();
    // Consumes `c` when it comes next.
    bool consume(char c);
    // Whether `c` comes next, without consuming it.
    bool peek(char c);
    bool literal(std::string_view word);
    // A string, decoded: escapes resolved, control characters, lone surrogates and invalid UTF-8
    // refused, as the JSON library does.
    std::optional<std::string> string();
    // Skips a string; the positions of its first character and of its closing quote.
    std::optional<std::pair<std::size_t, std::size_t>> stringExtent();
    // Any value, returned as its text (checked later by whoever parses it).
    std::optional<std::string_view> valueText();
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
    void skipSpace();
    bool skipString();
    bool validString();
    bool validNumber();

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
