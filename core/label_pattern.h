#pragma once
// Regular expressions over field labels and keys, and the character measures that label rules
// count in. Labels are French: a pattern must find "é" in "É", and \b is a boundary between an
// ASCII word character (letters, digits, underscore) and anything else, accented letters included.
#include <cstddef>
#include <initializer_list>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace kaldeo {

// A pattern in ECMAScript syntax, matched without regard to letter case, anywhere in the text
// unless anchored by ^ or $. Built once per pattern: the patterns are constants of the code.
class LabelPattern {
public:
    explicit LabelPattern(std::string_view pattern);

    bool foundIn(std::string_view text) const;

    // `text` with every match replaced by `replacement` (taken literally); the rest of the text
    // keeps its letter case.
    std::string replaceAll(std::string_view text, std::string_view replacement) const;

private:
    std::regex regex_;
};

// Length in characters (code points), the length label rules count in.
std::size_t characterCount(std::string_view text);

// The words of `text`, split on runs of white space.
std::vector<std::string_view> words(std::string_view text);

// `text` without the separators (/ \ | & + , ; : - · • – —) and white space that end it, so that a
// label cut after a word does not dangle: "Client / Famille /" → "Client / Famille".
std::string withoutTrailingSeparators(std::string_view text);

// Whether `text` contains one of `parts` as written, as field keys are tested.
bool containsAny(std::string_view text, std::initializer_list<std::string_view> parts);

}  // namespace kaldeo
