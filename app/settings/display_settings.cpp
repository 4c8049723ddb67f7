/*
 * Keeps the theme and form sizing preferences. Each change updates DisplayPrefs and returns
 * effects that set a root attribute or CSS variables. It also writes the value to local storage
 * under a device key and, when an account id is present, under an account key too. The applyStored
 * functions read both stored values back through readTheme and readFormPrefs and apply the result
 * the same way. FormPrefChangedMsg::decode turns slider input into a key and an integer before
 * updateDisplay applies it.
 */
#include "app/settings/display_settings.h"

#include "app/settings/backup_dialog.h"

#include "app/settings/settings_screen.h"

#include "core/overloaded.h"

namespace kaldeo::settings {

using ui::Html;

namespace {

std::optional<std::string> stored(const DisplayContext& context, const std::string& key) {
    // An absent key gives nullopt, which is distinct from a key stored with an empty value.
    const auto found = context.localStore.find(key);
    if (found == context.localStore.end()) return std::nullopt;
    return found->second;
}

void store(DisplayContext& context, ui::Effects& effects, const std::string& key, const std::string& value) {
    // Both the in-memory copy and a queued StorageWrite are updated, so stored() reads the new
    // value through this context.
    context.localStore[key] = value;
    effects.push_back(ui::StorageWrite{ui::StorageWrite::Area::Local, key, value});
}

// Stores under the device key and, with an account, under the account key.
void storeBoth(DisplayContext& context, ui::Effects& effects, const std::string& deviceKey, const std::string& accountKey,
               const std::string& value) {
    store(context, effects, deviceKey, value);
    if (!context.accountId.empty()) store(context, effects, accountKey, value);
}

ui::Effects applyTheme(DisplayPrefs& prefs, DisplayContext& context, std::string theme) {
    prefs.theme = std::move(theme);
    // The theme attribute effect comes first, then the storage writes.
    ui::Effects effects{ui::RootAttribute{"data-theme", prefs.theme}};
    storeBoth(context, effects, themeKey(), themeKey(context.accountId), prefs.theme);
    return effects;
}

// Sizes become CSS variables; for example, height 48 and gap 8 give "48px" and "8px".
ui::Effects formPrefsStyle(const FormDisplayPrefs& prefs) {
    return {ui::RootStyle{"--kaldeo-field-height", std::to_string(prefs.hauteurChampPx) + "px"},
            ui::RootStyle{"--kaldeo-label-gap", std::to_string(prefs.espacementLibellePx) + "px"}};
}

ui::Effects applyFormPrefs(DisplayPrefs& prefs, DisplayContext& context, const FormDisplayPrefs& chosen) {
    // Values are clamped before anything else, so the styles and the stored text both use the
    // clamped values.
    prefs.formPrefs = clampFormPrefs(chosen);
    ui::Effects effects = formPrefsStyle(prefs.formPrefs);
    storeBoth(context, effects, formPrefsKey(context.compactScreen), formPrefsKey(context.compactScreen, context.accountId),
              formPrefsText(prefs.formPrefs));
    return effects;
}

}  // namespace

// Accepts only a key of "hauteur" or "ecart" with a non-empty, digits-only value. A sign, a space
// or a decimal point rejects the message.
std::optional<FormPrefChangedMsg> FormPrefChangedMsg::decode(const Json& message, std::string_view) {
    const std::string key = textOr(message, "cle");
    const std::string text = textOr(message, "valeur");
    int value = 0;
    for (char c : text) {
        // The overflow guard runs before each digit is added, so the largest accepted value is
        // 10009 ("1000" then "9"). "100000" is rejected at its sixth digit because 10000 exceeds
        // 1000. Range limits are left to clamping.
        if (c < '0' || c > '9' || value > 1000) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if ((key != "hauteur" && key != "ecart") || text.empty()) return std::nullopt;
    return FormPrefChangedMsg{key, value};
}

ui::Effects applyStoredTheme(DisplayPrefs& prefs, DisplayContext context) {
    // Without an account, only the device key is read.
    const auto accountTheme = context.accountId.empty() ? std::nullopt : stored(context, themeKey(context.accountId));
    return applyTheme(prefs, context, readTheme(accountTheme, stored(context, themeKey())));
}

ui::Effects applyStoredFormPrefs(DisplayPrefs& prefs, DisplayContext context) {
    const bool compact = context.compactScreen;
    const std::string& id = context.accountId;
    const FormPrefsRead read = readFormPrefs(id.empty() ? std::nullopt : stored(context, formPrefsKey(compact, id)),
                                             stored(context, formPrefsKey(compact)), compact);
    prefs.formPrefs = read.prefs;
    ui::Effects effects = formPrefsStyle(read.prefs);
    // Storage is written only when readFormPrefs returns rewrite text, and then under both keys.
    if (read.rewrite) storeBoth(context, effects, formPrefsKey(compact), formPrefsKey(compact, id), *read.rewrite);
    return effects;
}

ui::Effects updateDisplay(DisplayPrefs& prefs, DisplayContext context, const DisplayMsg& message) {
    return std::visit(
        Overloaded{
            [&](const ToggleThemeMsg&) { return applyTheme(prefs, context, prefs.theme == "sombre" ? "clair" : "sombre"); },
            [&](const FormPrefChangedMsg& m) {
                FormDisplayPrefs chosen = prefs.formPrefs;
                (m.cle == "hauteur" ? chosen.hauteurChampPx : chosen.espacementLibellePx) = m.valeur;
                return applyFormPrefs(prefs, context, chosen);
            },
            [&](const ResetFormPrefsMsg&) {
                FormDisplayPrefs defaults = defaultFormDisplayPrefs(context.compactScreen);
                // A reset restores the default sizes but keeps the personnaliseParUtilisateur
                // flag.
                defaults.personnaliseParUtilisateur = prefs.formPrefs.personnaliseParUtilisateur;
                return applyFormPrefs(prefs, context, defaults);
            },
        },
        message);
}

void viewDisplayCard(Html& html, const DisplayPrefs& prefs, bool compact, bool offerBackups) {
    const std::string unit = compact ? " dp)" : " px)";
    html.open("section", {{"class", "carte"}, {"id", "param-affichage"}, ui::testId("param-affichage")});
    html.element("h3", {{"class", "carte-titre"}}, "Affichage des formulaires, sauvegardes chiffrées et exemples");
    html.open("div", {{"class", "grille-champs"}});
    struct Slider { const char* id; const char* key; const char* label; int value; int min; int max; };
    // The slider ranges are 40–56 for height and 2–16 for the gap. The label's "(" is closed by
    // the unit, giving for example "Hauteur (48 px)", or "dp)" on compact screens.
    for (const Slider& slider : {Slider{"pref-hauteur", "hauteur", "Hauteur (", prefs.formPrefs.hauteurChampPx, 40, 56},
                                 Slider{"pref-ecart", "ecart", "Écart libellé (", prefs.formPrefs.espacementLibellePx, 2, 16}}) {
        html.open("div", {{"class", "champ"}});
        html.element("label", {{"for", slider.id}, {"class", "champ-libelle"}}, std::string(slider.label) + std::to_string(slider.value) + unit);
        html.single("input", {{"id", slider.id}, {"type", "range"}, {"min", std::to_string(slider.min)}, {"max", std::to_string(slider.max)},
                              {"step", "1"}, {"value", std::to_string(slider.value)},
                              ui::onInput(FormPrefChangedMsg{.cle = slider.key}),
                              ui::testId(std::string("curseur-") + slider.key)});
        html.close("div");
    }
    html.close("div");
    html.open("div", {{"class", "apercu-formulaire"}});
    html.element("p", {{"class", "apercu-titre"}}, "Aperçu immédiat (mémorisé pour votre compte)");
    html.open("div", {{"class", "champ"}});
    html.element("label", {{"for", "pref-exemple"}, {"class", "champ-libelle"}}, "Exemple de libellé");
    html.single("input", {{"id", "pref-exemple"}, {"type", "text"}, {"class", "champ-saisie"}, {"readonly", ""},
                          {"value", compact ? "Saisie 40 dp / 2 dp — compacte et confortable" : "Saisie confortable 16 px — hauteur et espacement appliqués"}});
    html.close("div").close("div");
    html.open("div", {{"class", "carte-actions"}});
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::onClick(ResetFormPrefsMsg{}),
                            ui::testId("btn-prefs-defaut")},
                 compact ? "Rétablir par défaut (40 dp / 2 dp)" : "Rétablir les valeurs par défaut");
    // The backup buttons are included only when offerBackups is set; the example buttons are
    // always shown.
    if (offerBackups) viewBackupButtons(html);
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::onClick(LoadExamplesMsg{}),
                            ui::testId("btn-generer-exemples")},
                 "Générer des exemples");
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::onClick(EraseExamplesMsg{}),
                            ui::testId("btn-effacer-exemples")},
                 "Effacer les exemples");
    html.close("div");
    html.close("section");
}

}  // namespace kaldeo::settings
