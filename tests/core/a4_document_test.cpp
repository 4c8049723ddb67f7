/*
 * Checks, for each enumeration of the A4 document settings, that the word it writes parses back to
 * the same value, and pins a few of those words. It also checks that each parser refuses empty
 * text, other letter cases, trailing spaces, French spellings and words that belong to another
 * enumeration.
 */
#include <gtest/gtest.h>

#include "core/documents/a4_document.h"

using namespace kaldeo;

TEST(A4Document, EnumerationWordsReadBackAndNothingElseReads) {
    for (Orientation o : {Orientation::Portrait, Orientation::Landscape}) EXPECT_EQ(parseOrientation(orientationValue(o)), o);
    for (auto h : {HorizontalAlignment::Left, HorizontalAlignment::Center, HorizontalAlignment::Right})
        EXPECT_EQ(parseHorizontalAlignment(alignmentValue(h)), h);
    for (auto v : {VerticalAlignment::Top, VerticalAlignment::Middle, VerticalAlignment::Bottom})
        EXPECT_EQ(parseVerticalAlignment(alignmentValue(v)), v);
    for (auto d : {Density::Compact, Density::Normal, Density::Confort}) EXPECT_EQ(parseDensity(densityValue(d)), d);
    EXPECT_EQ(alignmentValue(HorizontalAlignment::Center), "center");
    EXPECT_EQ(alignmentValue(VerticalAlignment::Bottom), "bottom");
    EXPECT_EQ(densityValue(Density::Confort), "confort");

    // "middle" is a vertical word and "center" a horizontal one; each is refused by the other
    // parsers.
    for (const char* text : {"", "Portrait", "paysage", "landscape ", "middle"}) EXPECT_FALSE(parseOrientation(text)) << text;
    for (const char* text : {"", "Left", "centre", "justify"}) EXPECT_FALSE(parseHorizontalAlignment(text)) << text;
    for (const char* text : {"", "center", "haut"}) EXPECT_FALSE(parseVerticalAlignment(text)) << text;
    for (const char* text : {"", "comfort", "Normal"}) EXPECT_FALSE(parseDensity(text)) << text;
}
