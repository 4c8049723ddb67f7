/*
 * Checks that the country table and its lookups agree. Every entry is found again by its own code,
 * and the codes come in one fixed display order with no duplicate. Any code not matched exactly
 * resolves to the "CG" entry. The mentions text is the name, a line break, then the currency line.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "core/countries.h"

namespace kaldeo {
namespace {

TEST(Countries, TableIsInDisplayOrderWithOneEntryPerCode) {
    std::string codes;
    std::set<std::string_view> distinct;
    for (const CountryEntry& country : countryTable()) {
        codes += std::string(country.code) + " ";
        distinct.insert(country.code);
        // Comparing addresses rather than values proves countryByCode returns the table's own
        // entry, not merely an equal one.
        EXPECT_EQ(&countryByCode(country.code), &country) << country.code;
    }
    EXPECT_EQ(codes, "CM CF CG GA TD BJ BF CI ML NE SN TG CD ");
    EXPECT_EQ(distinct.size(), countryTable().size());
}

TEST(Countries, UnknownCodesFallBackToTheRepublicOfCongo) {
    for (std::string_view code : {"", "FR", "cm", "CMR", " CM"}) {
        SCOPED_TRACE(code);
        const CountryEntry& country = countryByCode(code);
        EXPECT_EQ(country.code, "CG");
        EXPECT_EQ(country.nom, "République du Congo");
    }
}

TEST(Countries, MentionsGiveTheNameThenTheCurrencyLine) {
    struct Case { std::string_view code; const char* mentions; };
    const Case cases[] = {
        {"CG", "République du Congo\nDevise : FCFA (XAF)"},
        {"CI", "Côte d'Ivoire\nDevise : FCFA (XOF)"},
        {"CD", "République démocratique du Congo\nDevise : CDF (CDF)"},
        {"TD", "Tchad\nDevise : FCFA (XAF)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(countryMentions(countryByCode(c.code)), c.mentions);
    }
}

}  // namespace
}  // namespace kaldeo
