#pragma once
// Theme and form density: read for the device and the signed-in account, applied to the page,
// stored again under the device key and the account key.
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include <map>

#include "app/ui/effect.h"
#include "app/ui/html.h"
#include "core/display_prefs.h"

namespace kaldeo::settings {

struct ToggleThemeMsg { static constexpr std::string_view wire = "toggleTheme"; };
// The runtime adds the slider's "valeur" (digits) to what the view writes.
struct FormPrefChangedMsg {
    static constexpr std::string_view wire = "formPrefChanged";
    std::string cle;  // "hauteur" or "ecart"
    int valeur = 0;
    static constexpr auto fields() { return std::tuple{ui::field("cle", &FormPrefChangedMsg::cle)}; }
    static std::optional<FormPrefChangedMsg> decode(const Json& message, std::string_view payload);
};
struct ResetFormPrefsMsg { static constexpr std::string_view wire = "resetFormPrefs"; };
using DisplayMsg = std::variant<ToggleThemeMsg, FormPrefChangedMsg, ResetFormPrefsMsg>;

struct DisplayPrefs {
    std::string theme = "clair";
    FormDisplayPrefs formPrefs;
};

// Where the preferences are read from and stored: the page's "kaldeo-" local storage keys, for
// the signed-in account ("" when none) on a compact screen or not.
struct DisplayContext {
    std::map<std::string, std::string>& localStore;
    std::string accountId;
    bool compactScreen;
};

ui::Effects updateDisplay(DisplayPrefs& prefs, DisplayContext context, const DisplayMsg& message);

// Reads both preferences for the current account (or the device) and applies them; run at start,
// when the signed-in account changes and (form density only) when the compact-screen test changes.
ui::Effects applyStoredTheme(DisplayPrefs& prefs, DisplayContext context);
ui::Effects applyStoredFormPrefs(DisplayPrefs& prefs, DisplayContext context);

// `offerBackups`: the encrypted backup buttons, for those who manage the settings on the principal.
void viewDisplayCard(ui::Html& html, const DisplayPrefs& prefs, bool compactScreen, bool offerBackups);

}  // namespace kaldeo::settings
