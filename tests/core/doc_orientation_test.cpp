/*
 * Tests the stored orientation preferences for printed documents: a JSON object with one member
 * per document kind plus derniere, the last choice made. Reading falls back member by member to
 * each kind's recommended orientation. Choosing sets one kind and the last choice, and returns
 * both the new preferences and the JSON text to store.
 */
#include <gtest/gtest.h>

#include "core/documents/doc_orientation.h"
#include "core/json_access.h"

using namespace kaldeo;

namespace {

// OrientationPrefs lists fiche, liste, vierge, contrat and derniere in that order, as the JSON
// checked below shows; its defaults are P, L, L, P, P.
constexpr Orientation P = Orientation::Portrait;
constexpr Orientation L = Orientation::Landscape;

}  // namespace

TEST(DocOrientation, StoredMembersAreReadOneByOneWithTheirDefaultsForAnythingElse) {
    struct Case { std::optional<std::string> stored; OrientationPrefs expected; };
    // Only "portrait" and "landscape", in any case, are read. A text that is not an object, a
    // number, null or a nested object leaves each member at its default.
    const Case cases[] = {
        {std::nullopt, {P, L, L, P, P}},
        {"pas du json", {P, L, L, P, P}},
        {R"(["landscape"])", {P, L, L, P, P}},
        // a liste holding any other text reads as its own default
        {R"({"fiche":"landscape","liste":"paysage"})", {L, L, L, P, P}},
        {R"({"liste":"PORTRAIT","vierge":"portrait","contrat":"landscape","derniere":"landscape"})", {P, L, P, L, L}},
        {R"({"fiche":1,"liste":null,"vierge":{"v":"portrait"}})", {P, L, L, P, P}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(absent)"));
        EXPECT_EQ(readOrientationPrefs(c.stored), c.expected);
    }
    EXPECT_EQ(readOrientation(R"({"fiche":"landscape"})", OrientationKind::Fiche), L);
    // Vierge is not stored here, so it reads as its landscape default.
    EXPECT_EQ(readOrientation(R"({"fiche":"landscape"})", OrientationKind::Vierge), L);
}

TEST(DocOrientation, AChoiceSetsItsKindAndTheLastChoiceThenTheResetGivesTheRecommendations) {
    // Choosing liste portrait with nothing stored sets liste and derniere to P and writes every
    // member out, the others at their defaults.
    const OrientationChoice chosen = chooseOrientation(std::nullopt, OrientationKind::Liste, P);
    EXPECT_EQ(chosen.prefs, (OrientationPrefs{P, P, L, P, P}));
    EXPECT_EQ(parseJson(chosen.text),
              (Json{{"fiche", "portrait"}, {"liste", "portrait"}, {"vierge", "landscape"}, {"contrat", "portrait"}, {"derniere", "portrait"}}));

    // A later choice starts from what is stored, not from the defaults.
    const OrientationChoice again = chooseOrientation(R"({"fiche":"landscape","liste":"portrait","vierge":"x"})", OrientationKind::Vierge, P);
    // The stored fiche landscape is kept, the unreadable vierge "x" is replaced by the choice, and
    // derniere follows that choice.
    EXPECT_EQ(again.prefs, (OrientationPrefs{L, P, P, P, P}));
    EXPECT_EQ(readOrientationPrefs(again.text), again.prefs);

    // The reset removes the key: reading it again gives the recommended orientations.
    const OrientationPrefs reset = readOrientationPrefs(std::nullopt);
    // For each of the four kinds, the reset value equals the recommended orientation, and the
    // kind's text value parses back to the same kind.
    for (OrientationKind kind : {OrientationKind::Fiche, OrientationKind::Liste, OrientationKind::Vierge, OrientationKind::Contrat}) {
        EXPECT_EQ(reset.of(kind), recommendedOrientation(kind)) << orientationKindValue(kind);
        EXPECT_EQ(parseOrientationKind(orientationKindValue(kind)), kind);
    }
    EXPECT_EQ(parseOrientationKind("derniere"), std::nullopt);
}
