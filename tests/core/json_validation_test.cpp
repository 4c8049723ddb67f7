/*
 * Checks that isValidJson, the scanner's validator, agrees with the accept function of the library
 * behind Json. It runs on hand-picked edge cases and on 20000 random edits of two valid documents.
 * The one deliberate difference pinned here is text after a NUL character, which the library
 * accepts and isValidJson refuses.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/json_access.h"
#include "core/json_scanner.h"

using namespace kaldeo;

namespace {

// The library's own verdict, which isValidJson must give for every text.
bool libraryAccepts(const std::string& text) { return Json::accept(text.begin(), text.end()); }

}  // namespace

TEST(JsonValidation, GivesTheLibrarysVerdictOnEachKindOfValue) {
    // The cases cover number grammar, including leading zeros, lone signs and huge exponents. They
    // also cover misspelled literals, escapes with lone and paired surrogates, and raw control
    // bytes. Valid and malformed multi-byte sequences, a three-byte prefix in several positions,
    // trailing text, and 10000-deep balanced and unbalanced nesting are included too.
    const std::string cases[] = {
        "", " ", "{}", "[]", " [ ] ", "{ }", "0", "-0", "12", "-", "01", "1.", ".5", "1.5", "1e5", "1E+5", "1e-5", "1e", "1e+",
        "+1", "0x10", "1e400", "-1e400", "1e-400", "123456789012345678", "1234567890123456789012345678901234567890",
        "1" + std::string(400, '0'), "true", "false", "null", "tru", "nulls", "True", "NaN",
        R"("")", R"("a")", R"("\"")", R"("\\")", R"("\/\b\f\n\r\t")", R"("\x")", R"("\u00e9")", R"("\u00E9")", R"("\u00g9")",
        R"("\ud83d\ude00")", R"("\ud83d")", R"("\ude00")", R"("\ud83d\u0041")", "\"\\", "\"a", "\"\x01\"", "\"\x7f\"",
        "\"é\"", "\"\xC3\"", "\"\xC0\xAF\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xF0\x9F\x98\x80\"",
        R"({"a":1})", R"({"a":1,})", R"({"a"})", R"({"a":})", R"({1:2})", R"({"a":1 "b":2})", R"({"a":1,"a":2})",
        "[1,2]", "[1,]", "[,1]", "[1 2]", "[[[]]]", "[[[]]", "[]]", "[{}]", R"([{"a":[{"b":null}]}])", "{}{}", "{} x",
        "\xEF\xBB\xBF{}", "\xEF\xBB\xBF", " \xEF\xBB\xBF{}", "\t\n\r 1 \t\n\r", "\f1",
        std::string(10000, '[') + std::string(10000, ']'), std::string(10000, '[') + std::string(9999, ']'),
    };
    // Only the first 40 bytes are printed, so a failing 10000-bracket case does not flood the
    // output.
    for (const std::string& text : cases) EXPECT_EQ(isValidJson(text), libraryAccepts(text)) << text.substr(0, 40);
    // The library stops reading at a NUL character and accepts whatever follows it; here the text
    // after a value must be white space only.
    EXPECT_TRUE(libraryAccepts(std::string("[1]\0 x", 6)));
    EXPECT_FALSE(isValidJson(std::string("[1]\0 x", 6)));
}

// Small random edits of valid documents land on every kind of near miss: each verdict must still be
// the library's.
TEST(JsonValidation, GivesTheLibrarysVerdictOnRandomNearMisses) {
    const std::string seeds[] = {
        R"({"ventes_librairie":[{"id":"v1","client":"Awa Diallo","lignes":[{"ref":"L-12","qte":3,"prix":2500.5}],"est_formation":false}],"structure":{"nom":"Librairie du Port \u00e9"}})",
        R"([1,-0.5e-3,true,false,null,"\ud83d\ude00 é \"q\"",{"a":[[],{}]},123456789012345678901])",
    };
    const std::string pieces[] = {"{", "}", "[", "]", ",", ":", "\"", "\\", "u", "e", "E", "-", "+", ".", "0", "9", " ", "\n",
                                  "\x01", "\xC3", "\xA9", "\xED", "\xF0", "t", "n", "\\u", "\\ud83d", "1e999", "\xEF\xBB\xBF"};
    // The fixed seed makes every run produce the same texts, so a failure can be replayed.
    std::mt19937 random(20261214);
    int accepted = 0, refused = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = seeds[random() % std::size(seeds)];
        // One to three edits are made. Each either inserts a piece, erases one to three bytes, or
        // replaces one byte with a piece. at may equal the size, so insertions at the end happen,
        // and an erase there removes nothing.
        for (unsigned edits = 1 + random() % 3; edits > 0; --edits) {
            const std::size_t at = random() % (text.size() + 1);
            switch (random() % 3) {
                case 0: text.insert(at, pieces[random() % std::size(pieces)]); break;
                case 1: text.erase(at, 1 + random() % 3); break;
                default: text.replace(at, 1, pieces[random() % std::size(pieces)]); break;
            }
        }
        const bool expected = libraryAccepts(text);
        // ASSERT stops at the first disagreement and prints the whole edited text.
        ASSERT_EQ(isValidJson(text), expected) << text;
        ++(expected ? accepted : refused);
    }
    // Both verdicts were exercised, not only refusals.
    EXPECT_GT(accepted, 500);
    EXPECT_GT(refused, 500);
}
