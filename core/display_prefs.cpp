/*
 * Reads and writes the colour theme and the form-density preferences, each stored as text under a
 * key built from an optional account id. Stored form preferences are parsed as JSON, and each
 * number is rounded and bounded, falling back to the screen's defaults. On a compact screen, an
 * uncustomised copy of the wide defaults is replaced by the compact ones and returned as text to
 * write back. formPrefsText produces that text.
 */
#include "core/display_prefs.h"

#include <algorithm>
#include <cmath>

#include "core/json_access.h"

namespace kaldeo {

std::string readTheme(const std::optional<std::string>& accountValue, const std::optional<std::string>& deviceValue) {
    if (accountValue && (*accountValue == "clair" || *accountValue == "sombre")) return *accountValue;
    // Any other device value, or none at all, reads as "clair".
    return deviceValue && *deviceValue == "sombre" ? "sombre" : "clair";
}

std::string themeKey(std::string_view accountId) {
    // An empty id gives the shared device key; an id "abc" gives "kaldeo-theme-abc".
    return accountId.empty() ? "kaldeo-theme" : "kaldeo-theme-" + std::string(accountId);
}

FormDisplayPrefs defaultFormDisplayPrefs(bool compactScreen) {
    return compactScreen ? FormDisplayPrefs{40, 2, false} : FormDisplayPrefs{44, 8, false};
}

std::string formPrefsKey(bool compactScreen, std::string_view accountId) {
    // Compact screens use their own key, so phone and wide-screen values are stored separately.
    std::string key = compactScreen ? "kaldeo-form-affichage-android" : "kaldeo-form-affichage";
    if (!accountId.empty()) key += "-" + std::string(accountId);
    return key;
}

namespace {

// Rounds first, then bounds the value. 47.6 gives 48 and 60 gives 56. A value below the low bound
// but above zero gives the low bound: a height of 30 gives 40. Zero, negatives, NaN, infinities
// and missing or non-numeric values give the fallback.
int clamped(const Json& stored, std::string_view key, int fallback, int low, int high) {
    const auto value = numberAt(stored, key);
    if (!value || !std::isfinite(*value)) return fallback;
    const double rounded = std::round(*value);
    if (rounded < low) return *value <= 0 ? fallback : low;
    return static_cast<int>(std::min<double>(rounded, high));
}

}  // namespace

FormDisplayPrefs clampFormPrefs(FormDisplayPrefs prefs) {
    prefs.hauteurChampPx = std::clamp(prefs.hauteurChampPx, 40, 56);
    prefs.espacementLibellePx = std::clamp(prefs.espacementLibellePx, 2, 16);
    return prefs;
}

FormPrefsRead readFormPrefs(const std::optional<std::string>& accountValue, const std::optional<std::string>& deviceValue,
                            bool compactScreen) {
    const FormDisplayPrefs defaults = defaultFormDisplayPrefs(compactScreen);
    // An account value that is present but unparseable yields the defaults; the device value is
    // not consulted in that case.
    const std::optional<std::string>& chosen = accountValue ? accountValue : deviceValue;
    const auto stored = chosen ? parseJson(*chosen) : std::nullopt;
    if (!stored || !stored->is_object()) return {defaults, std::nullopt};
    FormDisplayPrefs prefs;
    prefs.hauteurChampPx = clamped(*stored, "hauteurChampPx", defaults.hauteurChampPx, 40, 56);
    prefs.espacementLibellePx = clamped(*stored, "espacementLibellePx", defaults.espacementLibellePx, 2, 16);
    prefs.personnaliseParUtilisateur = booleanOr(*stored, "personnaliseParUtilisateur", false);
    // Runs after clamping, so a stored height of 44.4 rounds to 44 and still counts as the wide
    // default.
    if (compactScreen && !prefs.personnaliseParUtilisateur && prefs.hauteurChampPx == 44 && prefs.espacementLibellePx == 8) {
        prefs = FormDisplayPrefs{40, 2, false};
        return {prefs, formPrefsText(prefs)};
    }
    return {prefs, std::nullopt};
}

std::string formPrefsText(const FormDisplayPrefs& prefs) {
    // versionSchema is always written as 2, and readFormPrefs never reads it.
    return dumpJson(Json{{"hauteurChampPx", prefs.hauteurChampPx}, {"espacementLibellePx", prefs.espacementLibellePx},
                         {"personnaliseParUtilisateur", prefs.personnaliseParUtilisateur}, {"versionSchema", 2}});
}

}  // namespace kaldeo
