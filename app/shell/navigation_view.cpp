/*
 * Builds the shell's four navigation surfaces from the model: the left modules drawer, the bottom
 * "Plus" drawer, the side bar and the bottom tab bar. Each entry is a button whose click sends a
 * navigation, session or theme message. An entry counts as active when the model's current screen
 * or selected module matches it. Entries for screens that rights can forbid go through
 * `mayOpenScreen`, the same check the shell applies when it navigates. The module catalogue is
 * split at index 3: the first three modules become bottom-bar tabs and the rest are listed in the
 * Plus drawer.
 */
#include "app/shell/shell_view.h"
#include "core/catalogue/module_catalogue.h"

namespace kaldeo::shell {

using ui::Html;

namespace {

// One administration entry: the screen it opens, the key appended to a test-id prefix, and the
// icon name. Its label comes from `adminLabel` because the wording differs between the two
// drawers.
struct AdminItem {
    Screen ecran;
    std::string_view cle;
    std::string_view icone;
};

// This order is the order of the administration section in both drawers.
constexpr AdminItem adminItems[] = {
    {Screen::Parametres, "parametres", "parametres"}, {Screen::Equipe, "equipe", "equipe"}, {Screen::Journal, "journal", "audit"},
    {Screen::Formation, "formation", "formation"},    {Screen::Aide, "aide", "aide"},       {Screen::Apropos, "apropos", "apropos"},
};

// `selectedModule` keeps its value on other screens, so the check on `current` is what stops a
// module from looking active while, say, the home screen is shown.
bool isActiveModule(const ShellModel& model, const std::string& moduleId) {
    return model.current == Screen::Module && model.selectedModule == moduleId;
}

// Shared by the drawers and the side bar. The "actif" class and aria-current="page" are added
// together, and the click attribute arrives already built.
void menuItem(Html& html, std::string_view icon, std::string_view label, ui::Attr onClick, std::string testId, bool active) {
    html.open("button", {{"type", "button"}, {"class", active ? "element-menu actif" : "element-menu"},
                         ui::attrIf(active, "aria-current", "page"), std::move(onClick), ui::testId(std::move(testId))});
    html.icon(icon).element("span", {{"class", "element-menu-texte"}}, label).close("button");
}

void sectionTitle(Html& html, std::string_view title) { html.element("h3", {{"class", "tiroir-section"}}, title); }

// `plusMenu` picks the shorter wording used in the Plus drawer for the journal and help entries.
// Any screen that is not listed gets an empty label.
std::string_view adminLabel(Screen screen, bool plusMenu) {
    switch (screen) {
        case Screen::Parametres: return "Paramètres";
        case Screen::Equipe: return "Équipe & Wi-Fi";
        case Screen::Journal: return plusMenu ? "Audit SHA-256" : "Journal SHA-256";
        case Screen::Formation: return "Formation";
        case Screen::Aide: return plusMenu ? "Aide" : "Aide interactive";
        case Screen::Apropos: return "À propos";
        default: return "";
    }
}

// Forbidden entries are left out entirely, not disabled. Test ids are the prefix plus the key; for
// example "drawer-" and "journal" give "drawer-journal".
void adminItemsList(Html& html, const ShellModel& model, std::string_view prefix, bool plusMenu) {
    for (const AdminItem& item : adminItems) {
        if (!mayOpenScreen(item.ecran, model.rights, model.secondaryMode)) continue;
        menuItem(html, item.icone, adminLabel(item.ecran, plusMenu), ui::onClick(GoToScreenMsg{item.ecran}),
                 std::string(prefix) + std::string(item.cle), model.current == item.ecran);
    }
}

void themeItem(Html& html, const ShellModel& model, std::string testId) {
    // The entry offers the opposite theme: while the theme is "sombre" it shows the sun icon and
    // "Mode clair".
    const bool dark = model.display.theme == "sombre";
    menuItem(html, dark ? "soleil" : "lune", dark ? "Mode clair" : "Mode sombre", ui::onClick(settings::ToggleThemeMsg{}), std::move(testId), false);
}

// Opens the nav element and leaves it open; the caller adds its sections and must close "nav"
// itself. Both the backdrop drawn before it and the close button send `CloseDrawersMsg`.
void openDrawer(Html& html, std::string_view label, std::string testId, std::string_view side) {
    html.element("div", {{"class", "voile-tiroir"}, ui::onClick(CloseDrawersMsg{}), ui::testId("voile-tiroir")}, "");
    html.open("nav", {{"class", "tiroir tiroir-" + std::string(side)}, {"aria-label", std::string(label)}, ui::testId(std::move(testId))});
    html.open("div", {{"class", "tiroir-entete"}});
    html.element("h2", {{"class", "tiroir-titre"}}, label);
    html.open("button", {{"type", "button"}, {"class", "bouton-icone"}, {"aria-label", "Fermer"}, {"title", "Fermer"},
                         ui::onClick(CloseDrawersMsg{}), ui::testId("fermer-tiroir")});
    html.icon("fermer", 20).close("button");
    // Closes only the header div; the nav stays open for the caller.
    html.close("div");
}

}  // namespace

void viewModulesDrawer(Html& html, const ShellModel& model) {
    openDrawer(html, "Menu principal", "tiroir-modules", "gauche");
    sectionTitle(html, "Navigation");
    // The home entry sets clearHistory, so going home from the drawer empties the back history.
    menuItem(html, "accueil", "Tableau de bord", ui::onClick(GoToScreenMsg{Screen::Accueil, true}), "drawer-accueil", model.current == Screen::Accueil);
    if (mayOpenScreen(Screen::Caisse, model.rights, model.secondaryMode))
        menuItem(html, "paiement", "Caisse rapide", ui::onClick(GoToScreenMsg{Screen::Caisse}), "drawer-caisse", model.current == Screen::Caisse);
    sectionTitle(html, "Modules métier");
    for (const ModuleDefinition& module : moduleCatalogue())
        menuItem(html, module.icone, module.nom, ui::onClick(OpenModuleMsg{module.id}), "drawer-" + module.id, isActiveModule(model, module.id));
    sectionTitle(html, "Administration & Outils");
    adminItemsList(html, model, "drawer-", false);
    sectionTitle(html, "Session & Affichage");
    themeItem(html, model, "drawer-theme");
    // On a secondary device the lock action appears as a Wi-Fi disconnect. On the principal it
    // appears only while an account is signed in, and otherwise no lock entry is drawn.
    if (model.secondaryMode)
        menuItem(html, "deconnexion", "Déconnexion Wi-Fi", ui::onClick(access::LockSessionMsg{}), "drawer-verrouiller", false);
    else if (model.session.currentAccount)
        menuItem(html, "cadenas", "Verrouiller la session", ui::onClick(access::LockSessionMsg{}), "drawer-verrouiller", false);
    html.close("nav");
}

void viewPlusDrawer(Html& html, const ShellModel& model) {
    openDrawer(html, "Menu Plus", "tiroir-plus", "bas");
    const auto& modules = moduleCatalogue();
    sectionTitle(html, "Autres modules");
    // Starts at 3 because the first three modules already sit in the bottom bar; with three
    // modules or fewer this section stays empty under its title.
    for (std::size_t i = 3; i < modules.size(); ++i)
        menuItem(html, modules[i].icone, modules[i].nom, ui::onClick(OpenModuleMsg{modules[i].id}), "plus-" + modules[i].id,
                 isActiveModule(model, modules[i].id));
    sectionTitle(html, "Administration & Outils");
    menuItem(html, "accueil", "Tableau de bord", ui::onClick(GoToScreenMsg{Screen::Accueil, true}), "plus-accueil", model.current == Screen::Accueil);
    adminItemsList(html, model, "plus-", true);
    sectionTitle(html, "Affichage & Session");
    themeItem(html, model, "plus-theme");
    if (model.secondaryMode)
        menuItem(html, "deconnexion", "Déconnexion", ui::onClick(access::LockSessionMsg{}), "plus-verrouiller", false);
    else if (model.session.currentAccount)
        menuItem(html, "cadenas", "Verrouiller", ui::onClick(access::LockSessionMsg{}), "plus-verrouiller", false);
    html.close("nav");
}

// Unlike the drawers, only Equipe and Journal are checked with `mayOpenScreen` here; Formation,
// Aide and À propos are always listed.
void viewSideBar(Html& html, const ShellModel& model) {
    html.open("nav", {{"class", "barre-laterale"}, {"aria-label", "Navigation principale"}, ui::testId("barre-laterale")});
    menuItem(html, "accueil", "Accueil", ui::onClick(GoToScreenMsg{Screen::Accueil, true}), "nav-accueil", model.current == Screen::Accueil);
    if (mayOpenScreen(Screen::Caisse, model.rights, model.secondaryMode))
        menuItem(html, "paiement", "Caisse rapide", ui::onClick(GoToScreenMsg{Screen::Caisse}), "nav-caisse", model.current == Screen::Caisse);
    for (const ModuleDefinition& module : moduleCatalogue()) {
        const bool active = isActiveModule(model, module.id);
        // The module name is also set as the title attribute. The button carries both a long-name
        // and a short-name span, and the classes decide which one shows.
        html.open("button", {{"type", "button"}, {"class", active ? "element-menu actif" : "element-menu"}, {"title", module.nom},
                             ui::attrIf(active, "aria-current", "page"), ui::onClick(OpenModuleMsg{module.id}),
                             ui::testId("nav-" + module.id)});
        html.icon(module.icone);
        html.element("span", {{"class", "element-menu-texte nom-long"}}, module.nom);
        html.element("span", {{"class", "element-menu-texte nom-court"}}, module.nomCourt);
        html.close("button");
    }
    html.element("div", {{"class", "separateur"}, {"role", "separator"}}, "");
    if (mayOpenScreen(Screen::Equipe, model.rights, model.secondaryMode))
        menuItem(html, "equipe", "Équipe", ui::onClick(GoToScreenMsg{Screen::Equipe}), "nav-equipe", model.current == Screen::Equipe);
    if (mayOpenScreen(Screen::Journal, model.rights, model.secondaryMode))
        menuItem(html, "audit", "Audit", ui::onClick(GoToScreenMsg{Screen::Journal}), "nav-journal", model.current == Screen::Journal);
    menuItem(html, "formation", "Formation", ui::onClick(GoToScreenMsg{Screen::Formation}), "nav-formation", model.current == Screen::Formation);
    menuItem(html, "aide", "Aide", ui::onClick(GoToScreenMsg{Screen::Aide}), "nav-aide", model.current == Screen::Aide);
    menuItem(html, "apropos", "À propos", ui::onClick(GoToScreenMsg{Screen::Apropos}), "nav-apropos", model.current == Screen::Apropos);
    html.close("nav");
}

void viewBottomBar(Html& html, const ShellModel& model) {
    html.open("nav", {{"class", "barre-inferieure"}, {"aria-label", "Navigation mobile"}, ui::testId("barre-inferieure")});
    const auto& modules = moduleCatalogue();
    // Bounded by both 3 and the catalogue size, so a shorter catalogue is never read past its end.
    for (std::size_t i = 0; i < 3 && i < modules.size(); ++i) {
        const bool active = isActiveModule(model, modules[i].id);
        html.open("button", {{"type", "button"}, {"class", active ? "onglet actif" : "onglet"}, ui::attrIf(active, "aria-current", "page"),
                             ui::onClick(OpenModuleMsg{modules[i].id}), ui::testId("bas-" + modules[i].id)});
        html.icon(modules[i].icone, 22).element("span", {{"class", "onglet-texte"}}, modules[i].nomCourt).close("button");
    }
    if (mayOpenScreen(Screen::Caisse, model.rights, model.secondaryMode)) {
        const bool active = model.current == Screen::Caisse;
        html.open("button", {{"type", "button"}, {"class", active ? "onglet actif" : "onglet"}, ui::attrIf(active, "aria-current", "page"),
                             ui::onClick(GoToScreenMsg{Screen::Caisse}), ui::testId("bas-caisse")});
        html.icon("paiement", 22).element("span", {{"class", "onglet-texte"}}, "Caisse").close("button");
    }
    // The Plus tab toggles the drawer rather than only opening it, and reflects the drawer's state
    // through aria-expanded and the "actif" class.
    html.open("button", {{"type", "button"}, {"class", model.plusDrawerOpen ? "onglet actif" : "onglet"},
                         {"aria-expanded", model.plusDrawerOpen ? "true" : "false"}, ui::onClick(TogglePlusDrawerMsg{}),
                         ui::testId("bouton-plus")});
    html.icon("plus", 22).element("span", {{"class", "onglet-texte"}}, "Plus").close("button");
    html.close("nav");
}

}  // namespace kaldeo::shell
