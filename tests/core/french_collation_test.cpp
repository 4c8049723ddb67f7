#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/french_collation.h"

using namespace kaldeo;

namespace {

int sign(int value) { return (value > 0) - (value < 0); }

int compareKeys(std::string_view a, std::string_view b) {
    const std::string keyA = frenchCollationKey(a), keyB = frenchCollationKey(b);
    const int order = std::memcmp(keyA.data(), keyB.data(), std::min(keyA.size(), keyB.size()));
    return order != 0 ? sign(order) : sign(static_cast<int>(keyA.size()) - static_cast<int>(keyB.size()));
}

}  // namespace

TEST(FrenchCollation, SortsAsAFrenchReaderExpects) {
    // Each list is in strictly increasing order.
    const std::vector<std::vector<std::string_view>> orders = {
        {"eau", "école", "Ecoles"},                   // accents ignored until the letters tie
        {"zebre", "zèbre", "Zèbre"},                  // then accents, then case
        {"a", "B", "c"},                              // case ignored until the letters tie
        {"a", "A", "à", "À", "b"},                    // accents weigh more than case
        {"Ecole", "école"},
        {"cote", "coté", "côte", "côté"},             // accents read from the left
        {"10", "2", "9 ans"},                         // text, not numbers
        {"", " ", "a b", "a-b", "a1", "ab", "aB"},  // white space, punctuation, digits, letters
        {"« note »", "(note)", "note"},
        {"ae", "AE", "æ", "af"},                      // ligatures after their letters
        {"oe", "œuvre", "of"},
        {"ss", "ß", "st"},
        {"Çà", "Ça va", "Cahier", "Cahiers", "cahot"},
        {"l", "ł", "lz"},
        {"zz", "α", "中"},                           // Latin letters before other scripts
    };
    for (const auto& order : orders)
        for (std::size_t i = 0; i + 1 < order.size(); ++i) {
            SCOPED_TRACE(std::string(order[i]) + " < " + std::string(order[i + 1]));
            EXPECT_LT(compareFrench(order[i], order[i + 1]), 0);
            EXPECT_GT(compareFrench(order[i + 1], order[i]), 0);
            EXPECT_EQ(compareKeys(order[i], order[i + 1]), -1);
        }
}

TEST(FrenchCollation, SpellingsOfTheSameTextAreEqual) {
    const std::pair<std::string_view, std::string_view> equal[] = {
        {"e\xCC\x81t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},  // combining acute or precomposed é
        {"ab", "a\xC2\xAD" "b"},                        // soft hyphen ignored
        {"Ecole", "Eco\xE2\x80\x8Ble"},                // zero-width space ignored
    };
    for (const auto& [a, b] : equal) {
        EXPECT_EQ(compareFrench(a, b), 0) << a;
        EXPECT_EQ(frenchCollationKey(a), frenchCollationKey(b)) << a;
    }
}
