/*
 * Tests the amount helpers. formatAmount turns a number or a record's JSON value into a grouped
 * whole amount followed by a currency, FCFA unless one is given. displayNumericInput shows a
 * field's text grouped while it has no focus and raw while it has. parseNumericInput reads typed
 * text back to a number according to its NumericKind. The last test chains the two input
 * functions: what is shown unfocused must parse back to the stored value at four decimals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "core/amounts.h"

namespace kaldeo {
namespace {

// NaN and both infinities all format as "0 FCFA".
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Group separators written as UTF-8 bytes, so that text containing them is checked to read like
// plain digits.
#define NBSP "\xC2\xA0"
#define NNBSP "\xE2\x80\xAF"

// Halves round up: 2.5 gives 3, -1500.5 gives -1 500, 999.5 carries into a new group as 1 000.
// 1e20 keeps all its digits although it exceeds 64-bit integers.
TEST(FormatAmount, RoundsHalvesUpwardsAndGroupsThousands) {
    struct Case { double value; const char* expected; };
    const Case cases[] = {
        {-1500, "-1 500 FCFA"},
        {0, "0 FCFA"},
        {1234567.6, "1 234 568 FCFA"},
        {2.5, "3 FCFA"},
        {-1500.5, "-1 500 FCFA"},  // halves go up, towards plus infinity
        {-1500.6, "-1 501 FCFA"},
        {-0.4, "0 FCFA"},          // no "-0"
        {999.5, "1 000 FCFA"},
        {100, "100 FCFA"},
        {100000, "100 000 FCFA"},
        {999999, "999 999 FCFA"},
        {1e20, "100 000 000 000 000 000 000 FCFA"},  // beyond 64-bit integers
        {kNaN, "0 FCFA"},
        {kInfinity, "0 FCFA"},
        {-kInfinity, "0 FCFA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(formatAmount(c.value), c.expected);
    }
    // A second argument replaces FCFA.
    EXPECT_EQ(formatAmount(2500, "CDF"), "2 500 CDF");
}

// String values are trimmed and parsed, so " 2500.5 " gives 2 501; a grouped string like "1 500"
// is not read and counts as 0, as do booleans, arrays and objects.
TEST(FormatAmount, ReadsRecordValuesAndCountsAnythingElseAsZero) {
    struct Case { Json value; const char* expected; };
    const Case cases[] = {
        {Json(), "0 FCFA"},  // missing or null
        {Json(-1500), "-1 500 FCFA"},
        {Json(std::uint64_t{18000}), "18 000 FCFA"},
        {Json(1234567.6), "1 234 568 FCFA"},
        {Json("1500"), "1 500 FCFA"},
        {Json(" 2500.5 "), "2 501 FCFA"},
        {Json("abc"), "0 FCFA"},
        {Json("1 500"), "0 FCFA"},
        {Json(""), "0 FCFA"},
        {Json(true), "0 FCFA"},
        {Json::array({1500}), "0 FCFA"},
        {Json::object({{"montant", 1500}}), "0 FCFA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(dumpJson(c.value));
        EXPECT_EQ(formatAmount(c.value), c.expected);
    }
    EXPECT_EQ(formatAmount(Json(1500), "XOF"), "1 500 XOF");
}

TEST(DisplayNumericInput, ShowsGroupedNumbersWhenNotFocused) {
    struct Case { const char* raw; NumericKind kind; const char* shown; };
    const Case cases[] = {
        {"1234,5", NumericKind::Decimal, "1 234,5"},
        {"1" NBSP "234,5", NumericKind::Decimal, "1 234,5"},
        {"1" NNBSP "234" NNBSP "567", NumericKind::Entier, "1 234 567"},
        {"-1234.5", NumericKind::Decimal, "-1 234,5"},
        {"1000", NumericKind::Decimal, "1 000"},
        {"2.50000", NumericKind::Decimal, "2,5"},
        {"0.123456", NumericKind::Decimal, "0,1235"},
        {"1.00005", NumericKind::Decimal, "1,0001"},
        {"0.00004", NumericKind::Decimal, "0"},
        {"-0.00004", NumericKind::Decimal, "0"},
        {"9999.99995", NumericKind::Decimal, "10 000"},  // rounded as typed: the double is a hair below
        {".5", NumericKind::Decimal, "0,5"},
        {"1234567.9", NumericKind::Montant, "1 234 567"},  // truncated, not rounded
        {"1234,5", NumericKind::Entier, "1 234"},
        {"-1234.9", NumericKind::Entier, "-1 234"},
        {"-0.5", NumericKind::Entier, "0"},
        {"100000000000000000000", NumericKind::Montant, "100 000 000 000 000 000 000"},
        {"", NumericKind::Decimal, ""},
        {" ", NumericKind::Entier, " "},
        {"abc", NumericKind::Montant, "abc"},
        {"12 FCFA", NumericKind::Montant, "12 FCFA"},
        {"1,2,3", NumericKind::Decimal, "1,2,3"},
        {"1.234,5", NumericKind::Decimal, "1.234,5"},
        {"1-2", NumericKind::Entier, "1-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(displayNumericInput(c.raw, c.kind, false), c.shown);
    }
}

// Focused, the raw text is shown whatever the kind, including separators and letters.
TEST(DisplayNumericInput, ShowsTheRawValueWhileFocused) {
    for (const char* raw : {"1234,5", "1" NBSP "234", "abc", ""}) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(displayNumericInput(raw, NumericKind::Decimal, true), raw);
        EXPECT_EQ(displayNumericInput(raw, NumericKind::Montant, true), raw);
    }
}

// For Entier and Montant, commas and points are dropped, so "1,5" gives 15. For Decimal the first
// comma is the decimal mark and later commas are dropped, yet a second point fails. Spaces and
// letters are dropped, so "12 FCFA" gives 12. A sign other than at the front, a doubled sign, or
// only a sign or separator gives nullopt.
TEST(ParseNumericInput, KeepsDigitsSignsAndForDecimalsThePoint) {
    struct Case { const char* typed; NumericKind kind; std::optional<double> value; };
    const Case cases[] = {
        {"1,5", NumericKind::Entier, 15},
        {"1,5", NumericKind::Montant, 15},
        {"1,5", NumericKind::Decimal, 1.5},
        {"1.5", NumericKind::Entier, 15},
        {"1" NBSP "234", NumericKind::Montant, 1234},
        {"1" NNBSP "234,75", NumericKind::Decimal, 1234.75},
        {"1 234 567", NumericKind::Entier, 1234567},
        {"-12", NumericKind::Montant, -12},
        {"12 FCFA", NumericKind::Montant, 12},
        {"1,2,3", NumericKind::Decimal, 1.23},  // only the first comma is a decimal separator
        {"1.2.3", NumericKind::Entier, 123},
        {"0.1", NumericKind::Decimal, 0.1},
        {".5", NumericKind::Decimal, 0.5},
        {"5.", NumericKind::Decimal, 5},
        {"007", NumericKind::Entier, 7},
        {"0,000001", NumericKind::Decimal, 0.000001},
        {"-0", NumericKind::Entier, 0},
        {"", NumericKind::Decimal, std::nullopt},
        {"abc", NumericKind::Montant, std::nullopt},
        {"-", NumericKind::Montant, std::nullopt},
        {".", NumericKind::Decimal, std::nullopt},
        {"-.", NumericKind::Decimal, std::nullopt},
        {",", NumericKind::Decimal, std::nullopt},
        {"1-2", NumericKind::Entier, std::nullopt},
        {"--5", NumericKind::Montant, std::nullopt},
        {"5-", NumericKind::Montant, std::nullopt},
        {"1.2.3", NumericKind::Decimal, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(parseNumericInput(c.typed, c.kind), c.value);
    }
    // Stored as 0, not as a negative zero that would be written "-0.0".
    EXPECT_FALSE(std::signbit(*parseNumericInput("-0", NumericKind::Decimal)));
}

// Long digit runs read to the nearest double; a 1 followed by 400 zeros exceeds double range and
// yields nullopt, not infinity.
TEST(ParseNumericInput, ReadsLongNumbersCloselyAndRefusesOverflow) {
    EXPECT_DOUBLE_EQ(*parseNumericInput("123456789012345678901234567890", NumericKind::Montant), 1.2345678901234568e29);
    EXPECT_DOUBLE_EQ(*parseNumericInput("0,1234567890123456789", NumericKind::Decimal), 0.1234567890123456789);
    EXPECT_DOUBLE_EQ(*parseNumericInput("0," + std::string(30, '0') + "25", NumericKind::Decimal), 2.5e-31);
    EXPECT_EQ(parseNumericInput("1" + std::string(400, '0'), NumericKind::Entier), std::nullopt);
}

// For example, -98765.43219 shows at four decimals and reads back as -98765.4322; a Montant of
// 42.9 shows as 42.
TEST(NumericInput, AStoredNumberShownUnfocusedReadsBackToFourDecimals) {
    struct Case { const char* stored; NumericKind kind; double readBack; };
    const Case cases[] = {
        {"1234.5", NumericKind::Decimal, 1234.5},
        {"-98765.43219", NumericKind::Decimal, -98765.4322},
        {"1000000.125", NumericKind::Decimal, 1000000.125},
        {"-123456789", NumericKind::Entier, -123456789},
        {"42.9", NumericKind::Montant, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string shown = displayNumericInput(c.stored, c.kind, false);
        EXPECT_EQ(parseNumericInput(shown, c.kind), c.readBack) << shown;
    }
}

}  // namespace
}  // namespace kaldeo
