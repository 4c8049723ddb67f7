#pragma once
// Theme and form density: read for the device and the signed-in account, applied to the page,
// stored again under the device key and the account key.
#include <optional>
#include <string>
#include <variant>

#include "app/shell/shell_model.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"

namespace kaldeo::settings {

struct ToggleThemeMsg {};                          // "toggleTheme"
struct FormPrefChangedMsg { std::string cle; int valeur; };  // "formPrefChanged" {cle: hauteur|ecart, valeur}
struct ResetFormPrefsMsg {};                       // "resetFormPrefs"
using DisplayMsg = std::variant<ToggleThemeMsg, FormPrefChangedMsg, ResetFormPrefsMsg>;

std::optional<DisplayMsg> decodeDisplayMsg(const Json& message);
ui::Effects updateDisplay(shell::ShellModel& model, const DisplayMsg& message);

// Reads both preferences for the current account (or the device) and applies them; run at start,
// when the signed-in account changes and (form density only) when the compact-screen test changes.
ui::Effects applyStoredTheme(shell::ShellModel& model);
ui::Effects applyStoredFormPrefs(shell::ShellModel& model);

void viewDisplayCard(ui::Html& html, const shell::ShellModel& model);

}  // namespace kaldeo::settings
