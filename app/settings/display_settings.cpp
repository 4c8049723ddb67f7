#include "app/settings/display_settings.h"

#include "app/settings/settings_screen.h"

#include "core/overloaded.h"

namespace kaldeo::settings {

using ui::Html;

namespace {

std::string accountId(const shell::ShellModel& model) {
    return model.currentAccount ? textOr(*model.currentAccount, "id") : std::string();
}

std::optional<std::string> stored(const shell::ShellModel& model, const std::string& key) {
    const auto found = model.localStore.find(key);
    if (found == model.localStore.end()) return std::nullopt;
    return found->second;
}

void store(shell::ShellModel& model, ui::Effects& effects, const std::string& key, const std::string& value) {
    model.localStore[key] = value;
    effects.push_back(ui::StorageWrite{ui::StorageWrite::Area::Local, key, value});
}

// Stores under the device key and, with an account, under the account key.
void storeBoth(shell::ShellModel& model, ui::Effects& effects, const std::string& deviceKey, const std::string& accountKey,
               const std::string& value) {
    store(model, effects, deviceKey, value);
    if (!accountId(model).empty()) store(model, effects, accountKey, value);
}

ui::Effects applyTheme(shell::ShellModel& model, std::string theme) {
    model.theme = std::move(theme);
    ui::Effects effects{ui::RootAttribute{"data-theme", model.theme}};
    storeBoth(model, effects, themeKey(), themeKey(accountId(model)), model.theme);
    return effects;
}

ui::Effects applyFormPrefs(shell::ShellModel& model, const FormDisplayPrefs& prefs) {
    model.formPrefs = clampFormPrefs(prefs);
    ui::Effects effects{ui::RootStyle{"--kaldeo-field-height", std::to_string(model.formPrefs.hauteurChampPx) + "px"},
                        ui::RootStyle{"--kaldeo-label-gap", std::to_string(model.formPrefs.espacementLibellePx) + "px"}};
    storeBoth(model, effects, formPrefsKey(model.compactScreen), formPrefsKey(model.compactScreen, accountId(model)),
              formPrefsText(model.formPrefs));
    return effects;
}

}  // namespace

std::optional<FormPrefChangedMsg> FormPrefChangedMsg::decode(const Json& message, std::string_view) {
    const std::string key = textOr(message, "cle");
    const std::string text = textOr(message, "valeur");
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || value > 1000) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if ((key != "hauteur" && key != "ecart") || text.empty()) return std::nullopt;
    return FormPrefChangedMsg{key, value};
}

ui::Effects applyStoredTheme(shell::ShellModel& model) {
    const std::string id = accountId(model);
    return applyTheme(model, readTheme(id.empty() ? std::nullopt : stored(model, themeKey(id)), stored(model, themeKey())));
}

ui::Effects applyStoredFormPrefs(shell::ShellModel& model) {
    const std::string id = accountId(model);
    const bool compact = model.compactScreen;
    const FormPrefsRead read =
        readFormPrefs(id.empty() ? std::nullopt : stored(model, formPrefsKey(compact, id)), stored(model, formPrefsKey(compact)), compact);
    model.formPrefs = read.prefs;
    ui::Effects effects{ui::RootStyle{"--kaldeo-field-height", std::to_string(read.prefs.hauteurChampPx) + "px"},
                        ui::RootStyle{"--kaldeo-label-gap", std::to_string(read.prefs.espacementLibellePx) + "px"}};
    if (read.rewrite) storeBoth(model, effects, formPrefsKey(compact), formPrefsKey(compact, id), *read.rewrite);
    return effects;
}

ui::Effects updateDisplay(shell::ShellModel& model, const DisplayMsg& message) {
    return std::visit(
        Overloaded{
            [&](const ToggleThemeMsg&) {
                model.modulesDrawerOpen = false;
                model.plusDrawerOpen = false;
                return applyTheme(model, model.theme == "sombre" ? "clair" : "sombre");
            },
            [&](const FormPrefChangedMsg& m) {
                FormDisplayPrefs prefs = model.formPrefs;
                (m.cle == "hauteur" ? prefs.hauteurChampPx : prefs.espacementLibellePx) = m.valeur;
                return applyFormPrefs(model, prefs);
            },
            [&](const ResetFormPrefsMsg&) {
                FormDisplayPrefs defaults = defaultFormDisplayPrefs(model.compactScreen);
                defaults.personnaliseParUtilisateur = model.formPrefs.personnaliseParUtilisateur;
                return applyFormPrefs(model, defaults);
            },
        },
        message);
}

void viewDisplayCard(Html& html, const shell::ShellModel& model) {
    const bool compact = model.compactScreen;
    const std::string unit = compact ? " dp)" : " px)";
    html.open("section", {{"class", "carte"}, {"id", "param-affichage"}, ui::testId("param-affichage")});
    html.element("h3", {{"class", "carte-titre"}}, "Affichage des formulaires, sauvegardes chiffrées et exemples");
    html.open("div", {{"class", "grille-champs"}});
    struct Slider { const char* id; const char* key; const char* label; int value; int min; int max; };
    for (const Slider& slider : {Slider{"pref-hauteur", "hauteur", "Hauteur (", model.formPrefs.hauteurChampPx, 40, 56},
                                 Slider{"pref-ecart", "ecart", "Écart libellé (", model.formPrefs.espacementLibellePx, 2, 16}}) {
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
