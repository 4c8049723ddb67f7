/*
 * Renders the shell's header from the shell model. A layout derived from the viewport width
 * decides which buttons appear: a back button, a modules drawer or side bar toggle, the full logo
 * and a theme toggle. The settings and lock buttons depend on the user's rights, on the secondary
 * (Wi-Fi) mode and on whether someone is signed in. Every button sends a shell, settings or access
 * message for the shell's update to handle.
 */
#include "app/shell/shell_view.h"
#include "core/app_info.h"

namespace kaldeo::shell {

using ui::Html;

void viewHeader(Html& html, const ShellModel& model) {
    // The layout is computed once here and every choice below reads it.
    const Layout layout = layoutForWidth(model.viewport.width);
    html.open("header", {{"class", "entete"}, ui::testId("entete")});
    html.open("div", {{"class", "entete-gauche"}});
    // Only on tablets and away from the home screen does the header offer a back button.
    if (layout == Layout::Tablet && model.current != Screen::Accueil) {
        html.open("button", {{"type", "button"}, {"class", "bouton-icone"}, {"aria-label", "Retour"}, {"title", "Retour"},
                             ui::onClick(RequestBackMsg{}), ui::testId("bouton-retour")});
        html.icon("chevron-gauche", 20).close("button");
    }
    // Phones and tablets get the modules drawer toggle, whose aria-expanded follows the drawer's
    // state; desktops get the side bar toggle, whose text names the opposite of its folded state.
    if (layout != Layout::Desktop) {
        html.open("button", {{"type", "button"}, {"class", "bouton bouton-menu"}, {"aria-expanded", model.modulesDrawerOpen ? "true" : "false"},
                             ui::onClick(ToggleModulesDrawerMsg{}), ui::testId("bouton-modules")});
        html.icon("menu", 20).element("span", {}, "Modules").close("button");
    } else {
        html.open("button", {{"type", "button"}, {"class", "bouton bouton-menu"}, ui::onClick(ToggleSideBarMsg{}),
                             ui::testId("bouton-menu-lateral")});
        html.icon("panneau", 20).element("span", {}, model.sideBarFolded ? "Afficher menu" : "Masquer menu").close("button");
    }
    html.single("img", {{"class", "icone-application"}, {"src", "/medias/logos/icone-kaldeo.svg"}, {"alt", ""}, {"width", "32"}, {"height", "32"}});
    // The full logo is drawn only on desktops.
    if (layout == Layout::Desktop)
        html.single("img", {{"class", "logo-famille"}, {"src", "/medias/logos/logo-kaldeo.svg"}, {"alt", "Logo officiel KALDEO"},
                            {"width", "104"}, {"height", "28"}});
    // Fitted to one line: between 10 and 16.5 px on compact screens (letters drawn a little closer
    // at 10 px), between 12 and 18 px elsewhere, where a tablet header also holds three buttons.
    html.element("h1", {{"class", "titre-application"}, {"data-ajuster-texte", model.compactScreen ? "10 16.5 0.5 -0.03" : "12 18 0.5"}},
                 app_info::nom);
    html.close("div");
    html.open("div", {{"class", "entete-droite"}});
    // Phones have no theme button. The theme is dark only when it is exactly "sombre", and the
    // button offers the other mode with the matching icon.
    if (layout != Layout::Phone) {
        const bool dark = model.display.theme == "sombre";
        html.open("button", {{"type", "button"}, {"class", "bouton-icone"}, {"aria-label", dark ? "Mode clair" : "Mode sombre"},
                             {"title", dark ? "Mode clair" : "Mode sombre"}, ui::onClick(settings::ToggleThemeMsg{}), ui::testId("bouton-theme")});
        html.icon(dark ? "soleil" : "lune", 20).close("button");
    }
    // The settings button needs the right to manage settings and is never shown in secondary mode.
    if (model.rights.peutGererParametres && !model.secondaryMode) {
        html.open("button", {{"type", "button"}, {"class", "bouton-icone"}, {"aria-label", "Paramètres"}, {"title", "Paramètres"},
                             ui::onClick(GoToScreenMsg{Screen::Parametres}), ui::testId("bouton-parametres")});
        html.icon("parametres", 20).close("button");
    }
    // In secondary mode the lock button needs a signed-in Wi-Fi session, otherwise a current
    // account. Both cases send LockSessionMsg, and the title names the acting user, as
    // "Verrouiller (" followed by that user and ")".
    if (model.secondaryMode ? model.secondary.signedIn() : model.session.currentAccount.has_value()) {
        const bool wifi = model.secondaryMode;
        html.open("button", {{"type", "button"}, {"class", "bouton-icone"}, {"aria-label", wifi ? "Déconnecter la session Wi-Fi" : "Verrouiller la session"},
                             {"title", (wifi ? "Déconnexion (" : "Verrouiller (") + model.actingUser + ")"}, ui::onClick(access::LockSessionMsg{}),
                             ui::testId("bouton-verrouiller")});
        html.icon("cadenas", 20).close("button");
    }
    html.close("div");
    html.close("header");
}

}  // namespace kaldeo::shell
