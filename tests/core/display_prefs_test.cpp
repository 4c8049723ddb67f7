/*
 * Tests how display preferences are read from an account value and a device value. It covers the
 * theme, the storage key names, and the form density (field height and label gap, in pixels)
 * parsed from JSON; that reading also says when a phone should write a corrected value back.
 */
#include <gtest/gtest.h>

#include "core/display_prefs.h"

using namespace kaldeo;

TEST(DisplayPrefs, ThemeFollowsTheAccountThenTheDevice) {
    using V = std::optional<std::string>;
    struct Case { V account; V device; const char* theme; };
    // An account value that is not a known theme, such as "bleu", gives way to the device. An
    // unknown device value gives the default "clair", and that includes "SOMBRE", because case
    // counts.
    const Case cases[] = {{"sombre", "clair", "sombre"}, {"bleu", "sombre", "sombre"}, {std::nullopt, std::nullopt, "clair"},
                          {"clair", "sombre", "clair"}, {std::nullopt, "SOMBRE", "clair"}};
    for (const Case& c : cases) EXPECT_EQ(readTheme(c.account, c.device), c.theme);
    EXPECT_EQ(themeKey(), "kaldeo-theme");
    EXPECT_EQ(themeKey("c-1"), "kaldeo-theme-c-1");
    EXPECT_EQ(formPrefsKey(true, "c-1"), "kaldeo-form-affichage-android-c-1");
}

TEST(DisplayPrefs, FormDensityIsClampedAndPhonesKeepTheirDefaults) {
    using V = std::optional<std::string>;
    struct Case { V account; V device; bool compact; int height; int gap; bool rewritten; };
    // Defaults are 44 / 8, or 40 / 2 when compact. A height of 70 comes back as 56, a height that
    // is not a number comes back as its default, and a gap of 0 comes back as 8.
    const Case cases[] = {
        {std::nullopt, std::nullopt, false, 44, 8, false},
        {std::nullopt, std::nullopt, true, 40, 2, false},
        {R"({"hauteurChampPx":70,"espacementLibellePx":0})", std::nullopt, false, 56, 8, false},
        {R"({"hauteurChampPx":"grand","espacementLibellePx":12})", std::nullopt, false, 44, 12, false},
        {"pas du json", R"({"hauteurChampPx":50})", false, 44, 8, false},  // the account's unreadable value wins, as defaults
        {std::nullopt, R"({"hauteurChampPx":50,"espacementLibellePx":4})", false, 50, 4, false},
        // A desktop session's 44 / 8 comes back as 40 / 2 on a phone, and is written back.
        {R"({"hauteurChampPx":44,"espacementLibellePx":8})", std::nullopt, true, 40, 2, true},
        {R"({"hauteurChampPx":44,"espacementLibellePx":8,"personnaliseParUtilisateur":true})", std::nullopt, true, 44, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account.value_or("-") + " / " + c.device.value_or("-"));
        const FormPrefsRead read = readFormPrefs(c.account, c.device, c.compact);
        EXPECT_EQ(read.prefs.hauteurChampPx, c.height);
        EXPECT_EQ(read.prefs.espacementLibellePx, c.gap);
        EXPECT_EQ(read.rewrite.has_value(), c.rewritten);
    }
    // Keys come out in alphabetical order, with versionSchema 2 added.
    EXPECT_EQ(formPrefsText({48, 6, true}), R"({"espacementLibellePx":6,"hauteurChampPx":48,"personnaliseParUtilisateur":true,"versionSchema":2})");
}
