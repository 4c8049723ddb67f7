#pragma once
// Regular expressions over field labels and keys, and the character measures that label rules
// count in. Labels are French: a pattern must find "é" in "É", and \b is a boundary between an
// ASCII word character (letters, digits, underscore) and anything else, accented letters included.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kaldeo {

// A pattern in the regular-expression syntax the label rules are written in, matched without
// regard to letter case, anywhere in the text unless anchored by ^ or $: literals, ".", classes
// ("[a-z0-9_]", "[^)]"), \s \S \d \D \w \W \b \B, groups "(…)" and "(?:…)", alternatives "|", and
// the greedy quantifiers ? * + {n} {n,} {n,m}. Alternatives are tried in order and the first match
// found from the leftmost position is kept, as in ECMAScript. Built once per pattern: the patterns
// are constants of the code, so a malformed one stops the program on its first use.
class LabelPattern {
public:
    explicit LabelPattern(std::string_view pattern);

    bool foundIn(std::string_view text) const;

    // `text` with every match replaced by `replacement` (taken literally); the rest of the text
    // keeps its letter case.
    std::string replaceAll(std::string_view text, std::string_view replacement) const;

private:
    friend struct LabelPatternCompiler;

    // One step of the compiled pattern, run by a backtracking matcher.
    struct Step {
        enum class Kind { Characters, Split, Jump, LineStart, LineEnd, WordBoundary, NotWordBoundary, Match };
        Kind kind = Kind::Match;
        std::size_t characters = 0;  // index in characterSets_
        std::size_t next = 0;        // Jump's target; Split's preferred branch
        std::size_t other = 0;       // Split's other branch
    };

    // The end of the match starting at `start` of the folded text, or npos.
    std::size_t matchAt(std::string_view folded, std::size_t start) const;

    std::vector<Step> steps_;
    std::vector<std::array<bool, 256>> characterSets_;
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
