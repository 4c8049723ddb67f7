/*
 * Compiles a case-insensitive regular expression into a flat list of steps and runs those steps
 * with a backtracking matcher over a folded copy of the text, one byte per character. The
 * constructor folds the pattern. LabelPatternCompiler then parses it into a tree of alternatives
 * and atoms, and lays that tree out as steps that index into characterSets_. foundIn and
 * replaceAll fold the text and call matchAt at each character position from the left. replaceAll
 * maps each match back to byte offsets of the original through FoldedText::offsets. Free helpers
 * count characters, split words, test substrings and trim trailing separators.
 */
#include "core/label_pattern.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/text_fold.h"

namespace kaldeo {

// Labels are UTF-8, where ignoring the case of "É" or treating "[ée]" as one character would need
// the matcher to decode characters. Texts and patterns are therefore folded to one byte per
// character, in lower case: Latin-1 characters as their own code, ’ and œ (the two French characters
// beyond Latin-1) as the bytes Windows-1252 gives them, white space as a space so that \s finds
// no-break spaces, and every other character as 0x1A, which no pattern names. Only ASCII letters,
// digits and underscore are word characters: exactly the boundary \b must see. A match at byte i of
// the folded text is at character i of the original, so replacements are made in the original
// text, whose letter case is kept.
namespace {

constexpr char kOtherCharacter = 0x1A;

// Encodes the code point back to UTF-8 and asks trimWhiteSpace whether anything is left, so white
// space here means whatever that function trims.
bool isWhiteSpace(char32_t code) {
    if (code == 0xFFFFFFFF) return false;  // invalid UTF-8 byte
    std::string encoded;
    appendUtf8(encoded, code);
    return trimWhiteSpace(encoded).empty();
}

char foldedCharacter(char32_t code) {
    if (code == 0xFFFFFFFF) return kOtherCharacter;  // invalid UTF-8 byte
    // Only non-ASCII white space is turned into a space here. ASCII tab, line feed and carriage
    // return keep their own bytes, so \s still finds them through isSpaceByte and "." still
    // refuses \n and \r.
    if (code >= 0x80 && isWhiteSpace(code)) return ' ';
    std::string encoded;
    appendUtf8(encoded, code);
    // Lowers through the UTF-8 form and reads back only the first code point of the result. For
    // example, if toLowerCase gives é (U+00E9) for É, the byte returned is 0xE9.
    const std::string lowered = toLowerCase(encoded);
    std::size_t pos = 0;
    const char32_t lower = decodeUtf8At(lowered, pos);
    // Codes 0x80–0x9F fail both tests and fall through, which leaves those bytes free for ’ and œ
    // below.
    if (lower < 0x80 || (lower >= 0xA0 && lower <= 0xFF)) return static_cast<char>(lower);
    if (lower == 0x2019) return static_cast<char>(0x92);  // ’
    if (lower == 0x153) return static_cast<char>(0x9C);   // œ
    return kOtherCharacter;
}

// Built by fold. replaceAll uses offsets to copy the original bytes that lie between matches.
struct FoldedText {
    std::string bytes;                 // one byte per character
    std::vector<std::size_t> offsets;  // byte offset in the original of each character, then its size
};

// Each pass of the loop pushes one offset and one folded byte while decodeUtf8At moves pos past
// what it decoded, so bytes[i] stays aligned with offsets[i].
FoldedText fold(std::string_view text) {
    FoldedText folded;
    std::size_t pos = 0;
    while (pos < text.size()) {
        folded.offsets.push_back(pos);
        folded.bytes += foldedCharacter(decodeUtf8At(text, pos));
    }
    // This sentinel lets replaceAll read offsets[end] for a match that runs to the end: in a
    // 5-character text, offsets[5] is text.size().
    folded.offsets.push_back(text.size());
    return folded;
}

// Escapes (\b, \s, \(…) keep their letter case: \S or \B would mean something else.
std::string foldPattern(std::string_view pattern) {
    std::string folded;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        // Only a backslash followed by an ASCII byte is copied as a pair. A backslash before a
        // non-ASCII character is folded like any other character, and the compiler then reads that
        // folded byte as the escaped one.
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

// Parses a folded pattern into a tree, then lays the tree out as steps. A quantified atom is laid
// out as many times as its bounds ask: the patterns are short.
struct LabelPatternCompiler {
    using Step = LabelPattern::Step;
    using Kind = Step::Kind;
    // Value of Atom::most for *, + and {n,}. layOut tests for it before looping up to most.
    static constexpr std::size_t kUnbounded = std::string_view::npos;

    struct Alternatives;
    // Either a group (group is set and kind stays Characters) or a single step of `kind`. least
    // and most are the repeat bounds, 1 and 1 when no quantifier follows. For \b and \B a set is
    // still allocated and stays unused.
    struct Atom {
        Kind kind = Kind::Characters;
        std::size_t characters = 0;
        std::shared_ptr<Alternatives> group;  // set for a group
        std::size_t least = 1;
        std::size_t most = 1;
    };
    // One sequence per "|" branch, in pattern order, which is also the order the matcher prefers
    // them in. An empty branch is an empty sequence and matches the empty string.
    struct Alternatives {
        std::vector<std::vector<Atom>> sequences;
    };

    std::string_view pattern;
    // Index into the folded pattern. Each parse method advances it, and malformed reports it.
    std::size_t pos = 0;
    // Sets and steps are appended straight into the pattern being built, so the indices returned
    // by newSet and emit are final.
    LabelPattern& out;

    // Prints the reason, the position and the whole pattern to stderr, then aborts. It never
    // returns, so callers need no path after it.
    [[noreturn]] void malformed(const char* what) const {
        std::fprintf(stderr, "Motif de libellé mal formé (%s, position %zu) : %.*s\n", what, pos,
                     static_cast<int>(pattern.size()), pattern.data());
        std::abort();
    }

    bool atEnd() const { return pos >= pattern.size(); }
    // Callers check atEnd first. parseAtom relies on parseAlternatives having done so.
    unsigned char peek() const { return static_cast<unsigned char>(pattern[pos]); }

    // Appends an all-false 256-entry set and returns its index. Each atom gets its own set.
    std::size_t newSet() {
        out.characterSets_.emplace_back();
        out.characterSets_.back().fill(false);
        return out.characterSets_.size() - 1;
    }
    std::array<bool, 256>& set(std::size_t index) { return out.characterSets_[index]; }

    // Applied to folded bytes. The \b rule in the header counts only ASCII letters, digits and
    // underscore as word characters.
    static bool isWordByte(unsigned char c) { return std::isalnum(c) != 0 || c == '_'; }
    // Space and the control bytes from tab through carriage return. Non-ASCII white space has
    // already been folded to a space.
    static bool isSpaceByte(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    // Adds what the escape letter `c` names (a class or a literal) to the set; false for \b and \B.
    bool addEscape(std::array<bool, 256>& into, unsigned char c) {
        // Marks every byte b for which test(b) differs from negated, so \S adds the complement of
        // \s. Bytes already marked stay marked, which lets a class join several escapes.
        const auto addWhere = [&](auto test, bool negated) {
            for (int b = 0; b < 256; ++b)
                if (test(static_cast<unsigned char>(b)) != negated) into[static_cast<std::size_t>(b)] = true;
        };
        const auto isDigit = [](unsigned char b) { return b >= '0' && b <= '9'; };
        switch (c) {
            case 's': addWhere(isSpaceByte, false); return true;
            case 'S': addWhere(isSpaceByte, true); return true;
            case 'd': addWhere(isDigit, false); return true;
            case 'D': addWhere(isDigit, true); return true;
            case 'w': addWhere(isWordByte, false); return true;
            case 'W': addWhere(isWordByte, true); return true;
            case 'b':
            case 'B': return false;
            default:
                // An unknown letter or digit escape is refused. Any other escaped byte, such as \.
                // or \(, stands for itself.
                if (std::isalnum(c) != 0) malformed("échappement inconnu");
                into[c] = true;
                return true;
        }
    }

    // Called after "[" has been consumed. Members are collected in a local set and written
    // inverted when the class opens with "^": [^)] marks every byte except ")".
    Atom parseClass() {
        Atom atom;
        atom.characters = newSet();
        std::array<bool, 256> members{};
        const bool negated = !atEnd() && peek() == '^';
        if (negated) ++pos;
        // A "]" that comes right after "[" or "[^" is a member rather than the end of the class.
        bool first = true;
        while (!atEnd() && (peek() != ']' || first)) {
            first = false;
            unsigned char low = peek();
            ++pos;
            if (low == '\\') {
                if (atEnd()) malformed("échappement inachevé");
                const unsigned char escaped = peek();
                ++pos;
                if (!addEscape(members, escaped)) malformed("\\b dans une classe");
                continue;
            }
            // A "-" forms a range only when another byte that is not "]" follows it. So [a-] holds
            // "a" and "-", while [a-z] marks every byte from "a" to "z".
            if (pos + 1 < pattern.size() && peek() == '-' && pattern[pos + 1] != ']') {
                const unsigned char high = static_cast<unsigned char>(pattern[pos + 1]);
                pos += 2;
                if (high < low) malformed("intervalle inversé");
                for (unsigned b = low; b <= high; ++b) members[b] = true;
                continue;
            }
            members[low] = true;
        }
        if (atEnd()) malformed("classe non fermée");
        ++pos;  // ]
        // Applies the negation only once the class is complete, so escapes and ranges inside [^…]
        // are all inverted together.
        for (std::size_t b = 0; b < 256; ++b) set(atom.characters)[b] = members[b] != negated;
        return atom;
    }

    std::size_t parseNumber() {
        // Needs at least one digit: "{,3}" is refused.
        if (atEnd() || !std::isdigit(peek())) malformed("nombre attendu");
        std::size_t value = 0;
        while (!atEnd() && std::isdigit(peek())) value = value * 10 + (peek() - '0'), ++pos;
        return value;
    }

    // For {n,m}, m must not be below n, so {3,2} aborts. Only one quantifier is read, so in "a**"
    // or "a*?" the second symbol reaches parseAtom and is refused there as misplaced.
    void parseQuantifier(Atom& atom) {
        if (atEnd()) return;
        switch (peek()) {
            case '?': atom.least = 0, atom.most = 1; break;
            case '*': atom.least = 0, atom.most = kUnbounded; break;
            case '+': atom.least = 1, atom.most = kUnbounded; break;
            case '{': {
                ++pos;
                atom.least = atom.most = parseNumber();
                if (!atEnd() && peek() == ',') {
                    ++pos;
                    atom.most = !atEnd() && peek() == '}' ? kUnbounded : parseNumber();
                }
                if (atEnd() || peek() != '}' || atom.most < atom.least) malformed("quantificateur");
                break;
            }
            default: return;
        }
        // Consumes the quantifier's last character: ?, *, + or the closing brace.
        ++pos;
        // Groups keep kind Characters and may be quantified. Anchors and \b or \B may not.
        if (atom.kind != Kind::Characters) malformed("quantificateur sur une assertion");
    }

    Atom parseAtom() {
        const unsigned char c = peek();
        ++pos;
        Atom atom;
        switch (c) {
            case '(': {
                // Capturing and non-capturing groups compile the same way, since the matcher
                // records no captures.
                if (pattern.substr(pos, 2) == "?:") pos += 2;
                atom.group = std::make_shared<Alternatives>(parseAlternatives());
                if (atEnd() || peek() != ')') malformed("groupe non fermé");
                ++pos;
                break;
            }
            case '[': atom = parseClass(); break;
            // ^ and $ only test the two ends of the whole text: LineEnd compares the position with
            // folded.size().
            case '^': atom.kind = Kind::LineStart; break;
            case '$': atom.kind = Kind::LineEnd; break;
            // "." accepts every folded byte except \n and \r, including the byte given to
            // characters the fold does not know.
            case '.':
                atom.characters = newSet();
                set(atom.characters).fill(true);
                set(atom.characters)['\n'] = set(atom.characters)['\r'] = false;
                break;
            case '\\': {
                if (atEnd()) malformed("échappement inachevé");
                const unsigned char escaped = peek();
                ++pos;
                atom.characters = newSet();
                // addEscape returns false only for b and B, which turns the atom into an
                // assertion.
                if (!addEscape(set(atom.characters), escaped))
                    atom.kind = escaped == 'b' ? Kind::WordBoundary : Kind::NotWordBoundary;
                break;
            }
            case ')':
            case '?':
            case '*':
            case '+':
            // Control never falls into default, because malformed does not return. "]" and "}" on
            // their own reach default as literals.
            case '{': malformed("caractère spécial mal placé");
            default:
                atom.characters = newSet();
                set(atom.characters)[c] = true;
        }
        parseQuantifier(atom);
        return atom;
    }

    // Stops at ")" without consuming it. A group expects that character, while compile treats it
    // as an extra closing parenthesis.
    Alternatives parseAlternatives() {
        Alternatives alternatives;
        alternatives.sequences.emplace_back();
        while (!atEnd() && peek() != ')') {
            if (peek() == '|') {
                ++pos;
                alternatives.sequences.emplace_back();
                continue;
            }
            alternatives.sequences.back().push_back(parseAtom());
        }
        return alternatives;
    }

    // Returns the index of the step it appended, which Split and Jump targets are later patched
    // from.
    std::size_t emit(Step step) {
        out.steps_.push_back(step);
        return out.steps_.size() - 1;
    }
    std::size_t here() const { return out.steps_.size(); }

    void layOutOnce(const Atom& atom) {
        if (atom.group) {
            layOut(*atom.group);
        } else {
            emit({atom.kind, atom.characters, 0, 0});
        }
    }

    // Emits `least` copies, then either a loop or `most - least` optional copies. Each Split
    // prefers next, the copy itself, which makes the quantifier greedy. Trace of a+: a(0),
    // Split(1, next 2, other 4), a(2), Jump(3 to 1). Trace of a{1,3}: a(0), Split(1, next 2, other
    // 3), a(2), Split(3, next 4, other 5), a(4).
    void layOut(const Atom& atom) {
        for (std::size_t i = 0; i < atom.least; ++i) layOutOnce(atom);
        if (atom.most == kUnbounded) {
            const std::size_t loop = emit({Kind::Split, 0, 0, 0});
            out.steps_[loop].next = here();
            layOutOnce(atom);
            emit({Kind::Jump, 0, loop, 0});
            out.steps_[loop].other = here();
            return;
        }
        for (std::size_t i = atom.least; i < atom.most; ++i) {
            const std::size_t optional = emit({Kind::Split, 0, 0, 0});
            out.steps_[optional].next = here();
            layOutOnce(atom);
            out.steps_[optional].other = here();
        }
    }

    // For n branches, emits n-1 Splits. Each Split prefers its own branch and otherwise moves on
    // to the next Split. Every branch but the last ends in a Jump that is patched to the common
    // end. Trace of a|b: Split(0, next 1, other 3), a(1), Jump(2 to 4), b(3), end at 4.
    void layOut(const Alternatives& alternatives) {
        std::vector<std::size_t> jumpsToEnd;
        for (std::size_t i = 0; i < alternatives.sequences.size(); ++i) {
            const bool last = i + 1 == alternatives.sequences.size();
            // The last branch gets no Split. Its 0 is never used, because the break comes before
            // any patching.
            const std::size_t split = last ? 0 : emit({Kind::Split, 0, 0, 0});
            if (!last) out.steps_[split].next = here();
            for (const Atom& atom : alternatives.sequences[i]) layOut(atom);
            if (last) break;
            jumpsToEnd.push_back(emit({Kind::Jump, 0, 0, 0}));
            out.steps_[split].other = here();
        }
        for (std::size_t jump : jumpsToEnd) out.steps_[jump].next = here();
    }

    // Step 0 is where matchAt begins, and the closing Match makes it return the position reached.
    void compile() {
        const Alternatives whole = parseAlternatives();
        if (!atEnd()) malformed("parenthèse fermante en trop");
        layOut(whole);
        emit({Kind::Match, 0, 0, 0});
    }
};

LabelPattern::LabelPattern(std::string_view pattern) {
    const std::string folded = foldPattern(pattern);
    // The compiler is a temporary whose pattern views `folded`, which lives until compile returns.
    // A malformed pattern aborts here.
    LabelPatternCompiler{folded, 0, *this}.compile();
}

// Works only on folded indices. Callers map the returned end back to the original through
// FoldedText::offsets.
std::size_t LabelPattern::matchAt(std::string_view folded, std::size_t start) const {
    // A position past the end counts as a non-word character, so each end of a word at the text's
    // edge is a boundary.
    const auto isWordAt = [&](std::size_t i) {
        return i < folded.size() && LabelPatternCompiler::isWordByte(static_cast<unsigned char>(folded[i]));
    };
    // Tries the preferred branch of every split first, backtracking into the other on failure.
    const auto run = [&](const auto& self, std::size_t step, std::size_t at) -> std::size_t {
        // Only a Split recurses, trying its next branch in a fresh call. Every other step advances
        // within this loop. Depth grows with the number of Splits taken, one for each repetition
        // of a loop.
        for (;;) {
            const Step& current = steps_[step];
            switch (current.kind) {
                case Step::Kind::Characters:
                    if (at >= folded.size() || !characterSets_[current.characters][static_cast<unsigned char>(folded[at])])
                        return std::string_view::npos;
                    ++step, ++at;
                    break;
                case Step::Kind::Split: {
                    const std::size_t end = self(self, current.next, at);
                    if (end != std::string_view::npos) return end;
                    step = current.other;
                    break;
                }
                case Step::Kind::Jump: step = current.next; break;
                case Step::Kind::LineStart:
                    if (at != 0) return std::string_view::npos;
                    ++step;
                    break;
                case Step::Kind::LineEnd:
                    if (at != folded.size()) return std::string_view::npos;
                    ++step;
                    break;
                case Step::Kind::WordBoundary:
                case Step::Kind::NotWordBoundary: {
                    // A boundary is where the two sides differ in being word characters. In "a b"
                    // at index 1, "a" is one and the space is not, so \b holds there.
                    const bool boundary = (at > 0 && isWordAt(at - 1)) != isWordAt(at);
                    if (boundary != (current.kind == Step::Kind::WordBoundary)) return std::string_view::npos;
                    ++step;
                    break;
                }
                case Step::Kind::Match: return at;
            }
        }
    };
    // The lambda is passed to itself so that it can recurse.
    return run(run, 0, start);
}

bool LabelPattern::foundIn(std::string_view text) const {
    const FoldedText folded = fold(text);
    // Also tries start == size, so a pattern that can match nothing, such as "$" or "x?", is found
    // in an empty text.
    for (std::size_t start = 0; start <= folded.bytes.size(); ++start)
        if (matchAt(folded.bytes, start) != std::string_view::npos) return true;
    return false;
}

std::string LabelPattern::replaceAll(std::string_view text, std::string_view replacement) const {
    const FoldedText folded = fold(text);
    std::string out;
    std::size_t copiedUpTo = 0;  // byte offset in `text`
    std::size_t start = 0;       // character index in the folded text
    while (start <= folded.bytes.size()) {
        const std::size_t end = matchAt(folded.bytes, start);
        if (end == std::string_view::npos) {
            ++start;
            continue;
        }
        // offsets[start] turns the character index into a byte offset, so the original bytes
        // before the match are copied with their case unchanged.
        out.append(text.substr(copiedUpTo, folded.offsets[start] - copiedUpTo)).append(replacement);
        // Skips the original bytes of the match, which may be more than end - start when it holds
        // multi-byte characters.
        copiedUpTo = folded.offsets[end];
        // Example: "a*" replaced by "X" in "ba" matches empty at 0, then "a" from 1 to 2, then
        // empty at 2, giving "XbXX".
        start = end == start ? end + 1 : end;  // an empty match moves on by one character
    }
    out.append(text.substr(copiedUpTo));
    return out;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    // Counts one character for each decodeUtf8At call, which is the unit fold uses, so the count
    // equals the folded length.
    for (std::size_t pos = 0; pos < text.size(); ++count) decodeUtf8At(text, pos);
    return count;
}

// wordStart is npos between words, so runs of white space and white space at either end produce no
// empty words. The views point into `text` and must not outlive it.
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
    // A case-sensitive byte search, unlike LabelPattern. An empty part is found in any text.
    return std::any_of(parts.begin(), parts.end(), [&](std::string_view part) { return text.find(part) != std::string_view::npos; });
}

namespace {

bool isSeparator(char32_t code) {
    static constexpr std::array<char32_t, 13> kSeparators{U'/', U'\\', U'|', U'&', U'+', U',', U';',
                                                          U':', U'-', U'·', U'•', U'–', U'—'};
    return std::find(kSeparators.begin(), kSeparators.end(), code) != kSeparators.end();
}

}  // namespace

// end is the byte just past the last character that is neither a separator nor white space: "A / B
// -" keeps "A / B". A text made only of separators and spaces becomes empty.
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
