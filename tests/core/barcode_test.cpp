/*
 * Checks the barcode helpers against published ISBN and EAN-13 numbers. It covers check
 * characters, conversion between the ten- and thirteen-character book forms, and refusal of inputs
 * that have no counterpart. It also checks how readScannedCode sorts typed text into kinds while
 * tidying it into a compact form.
 */
#include <gtest/gtest.h>

#include "core/counter/barcode.h"

using namespace kaldeo;

// Published book numbers, each under its two forms, and a grocery EAN-13.
TEST(Barcode, CheckDigitsAndIsbnFormsAgreeWithPublishedNumbers) {
    struct Case { const char* isbn10; const char* isbn13; };
    const Case books[] = {
        {"2070360024", "9782070360024"},
        {"0306406152", "9780306406157"},
        {"080442957X", "9780804429573"},  // check character 10 is written X
    };
    for (const Case& c : books) {
        const std::string ten = c.isbn10, thirteen = c.isbn13;
        // For 207036002, the standard weights 10 down to 2 give a sum of 128; 128 mod 11 is 7, and
        // 11 - 7 = 4, the character expected here.
        EXPECT_EQ(isbn10CheckCharacter(ten.substr(0, 9)), ten[9]) << ten;
        // With weights 1 and 3 alternating, 978207036002 sums to 86; 86 mod 10 is 6, and 10 - 6 =
        // 4 closes the thirteen-digit form.
        EXPECT_EQ(ean13CheckDigit(thirteen.substr(0, 12)), thirteen[12]) << thirteen;
        EXPECT_EQ(isbn10ToIsbn13(ten), thirteen);
        EXPECT_EQ(isbn13ToIsbn10(thirteen), ten);
    }
    EXPECT_EQ(ean13CheckDigit("400638133393"), '1');
}

TEST(Barcode, ConversionsRefuseWhatHasNoOtherForm) {
    const char* notIsbn10[] = {"2070360025", "207036002", "20703600244", "X070360024", ""};
    for (const char* code : notIsbn10) EXPECT_EQ(isbn10ToIsbn13(code), std::nullopt) << code;
    const char* notIsbn13[] = {
        "9791090636071",  // a valid 979 ISBN: no ten-character form
        "4006381333931",  // a valid EAN-13 that is no book
        "9782070360025",  // wrong check digit
        "978207036002",
    };
    for (const char* code : notIsbn13) EXPECT_EQ(isbn13ToIsbn10(code), std::nullopt) << code;
    // A letter among the twelve digits, or eight characters instead of nine, yields no check
    // character rather than a guess.
    EXPECT_EQ(ean13CheckDigit("97820703600a"), std::nullopt);
    EXPECT_EQ(isbn10CheckCharacter("20703600"), std::nullopt);
}

TEST(Barcode, WhatIsTypedReadsAsACodeOrAsText) {
    using K = ScannedCode::Kind;
    struct Case { const char* typed; K kind; const char* compact; char expected; };
    const Case cases[] = {
        {"9782070360024", K::Ean13, "9782070360024", 0},
        {" 978-2-07-036002-4 ", K::Ean13, "9782070360024", 0},
        {"4006381333931", K::Ean13, "4006381333931", 0},
        {"9782070360025", K::WrongCheckDigit, "9782070360025", '4'},
        {"2070360024", K::Isbn10, "2070360024", 0},
        {"080442957x", K::Isbn10, "080442957X", 0},
        {"0804429570", K::WrongCheckDigit, "0804429570", 'X'},
        {"2-07-036002-5", K::WrongCheckDigit, "2070360025", '4'},
        {"LIV-LBR-001", K::Other, "LIV-LBR-001", 0},
        {"97820703600", K::Other, "97820703600", 0},     // eleven digits: neither form
        {"X070360024", K::Other, "X070360024", 0},       // X only closes an ISBN-10
        {"  cahier 200 pages ", K::Other, "cahier 200 pages", 0},
    };
    for (const Case& c : cases) {
        // The cases expect spaces trimmed at both ends, hyphens dropped only from book codes and a
        // lowercase x raised. They also expect expected to hold the correct check character for
        // WrongCheckDigit and 0 for every other kind.
        const ScannedCode code = readScannedCode(c.typed);
        EXPECT_EQ(code.kind, c.kind) << c.typed;
        EXPECT_EQ(code.compact, c.compact) << c.typed;
        EXPECT_EQ(code.expected, c.expected) << c.typed;
    }
}
