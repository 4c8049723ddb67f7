#pragma once
// Presentation preferences kept per device and per account: the colour theme and the density of
// form fields. Stored values are read defensively: anything unexpected falls back to defaults.
#include <optional>
#include <string>
#include <string_view>

namespace kaldeo {

// "clair" or "sombre": the account's value when it is exactly one of them, else "sombre" when the
// device holds "sombre", else "clair".
std::string readTheme(const std::optional<std::string>& accountValue, const std::optional<std::string>& deviceValue);

std::string themeKey(std::string_view accountId = {});

struct FormDisplayPrefs {
    int hauteurChampPx = 44;
    int espacementLibellePx = 8;
    bool personnaliseParUtilisateur = false;
};

FormDisplayPrefs defaultFormDisplayPrefs(bool compactScreen);
std::string formPrefsKey(bool compactScreen, std::string_view accountId = {});

struct FormPrefsRead {
    FormDisplayPrefs prefs;
    // Set when a compact screen found the wide defaults stored without customisation: the value to
    // write back (device and account keys) so that the phone keeps its own defaults.
    std::optional<std::string> rewrite;
};

// The account's value if present, else the device's, else the defaults for the screen; numbers
// clamped (height 40..56, gap 2..16; missing or non-numeric values take the default).
FormPrefsRead readFormPrefs(const std::optional<std::string>& accountValue, const std::optional<std::string>& deviceValue,
                            bool compactScreen);

// The stored form of preferences: {hauteurChampPx, espacementLibellePx, personnaliseParUtilisateur, versionSchema: 2}.
std::string formPrefsText(const FormDisplayPrefs& prefs);
FormDisplayPrefs clampFormPrefs(FormDisplayPrefs prefs);

}  // namespace kaldeo
