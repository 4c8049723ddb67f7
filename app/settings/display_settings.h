#pragma once
// Theme and form density: read for the device and the signed-in account, applied to the page,
// stored again under the device key and the account key.
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "app/shell/shell_model.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"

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

ui::Effects updateDisplay(shell::ShellModel& model, const DisplayMsg& message);

// Reads both preferences for the current account (or the device) and applies them; run at start,
// when the signed-in account changes and (form density only) when the compact-screen test changes.
ui::Effects applyStoredTheme(shell::ShellModel& model);
ui::Effects applyStoredFormPrefs(shell::ShellModel& model);

void viewDisplayCard(ui::Html& html, const shell::ShellModel& model);

}  // namespace kaldeo::settings
