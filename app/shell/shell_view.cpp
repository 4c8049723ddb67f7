/*
 * Turns the shell model into one HTML text, written into a single Html writer whose text is taken
 * at the end. It picks one of four outcomes in order: a loading line before the model is ready,
 * the join screen for a secondary device that is not signed in, the owner creation or unlock
 * screen on a principal host, or the main shell. The main shell nests banners, header, side bar,
 * main area, bottom bar, drawers, a modal layer and a long operation overlay inside one root whose
 * class follows the layout. The helpers in the anonymous namespace draw the pieces that only this
 * file uses.
 */
#include "app/shell/shell_view.h"

#include "app/team/refused_changes_view.h"
#include "core/app_info.h"

namespace kaldeo::shell {

using ui::Html;

namespace {

// The plain "coquille" after the switch is reached only for a value outside the three enumerators;
// the other layouts add their own class to it.
const char* layoutClass(Layout layout) {
    switch (layout) {
        case Layout::Phone: return "coquille disposition-telephone";
        case Layout::Tablet: return "coquille disposition-tablette";
        case Layout::Desktop: return "coquille disposition-bureau";
    }
    return "coquille";
}

// Application icon, product-family logo and title, above the owner creation and unlock screens.
void viewReducedHeader(Html& html, bool compactScreen) {
    html.open("header", {{"class", "entete entete-reduite"}, ui::testId("entete")});
    html.open("div", {{"class", "entete-gauche"}});
    html.single("img", {{"class", "icone-application"}, {"src", "/medias/logos/icone-kaldeo.svg"}, {"alt", ""}, {"width", "32"}, {"height", "32"}});
    html.single("img", {{"class", "logo-famille"}, {"src", "/medias/logos/logo-kaldeo.svg"}, {"alt", "Logo KALDEO"}, {"width", "104"}, {"height", "28"}});
    // The data-ajuster-texte attribute goes on the title only on compact screens; its three
    // numbers are passed through as text.
    html.element("span", {{"class", "titre-application"}, ui::attrIf(compactScreen, "data-ajuster-texte", "10 16.5 0.5")}, app_info::nom);
    html.close("div");
    html.close("header");
}

void viewLoading(Html& html) {
    html.element("p", {{"class", "chargement"}, ui::testId("chargement")},
                 "Chargement de " + std::string(app_info::nom) + "...");
}

void viewSecondaryBanner(Html& html, const ShellModel& model) {
    const team::SecondaryClient& client = model.secondary;
    // The banner text joins its parts with " · ": the connection state, then the account name and
    // role, then the queued and refused counts only when they are non-zero. For example, online
    // with 2 queued and none refused gives "Connecté au Wi-Fi équipe · name (role) · 2
    // opération(s) en attente".
    std::string text = client.online ? "Connecté au Wi-Fi équipe" : "Hors ligne (brouillons locaux actifs)";
    text += " · " + model.accountName + " (" + roleLabel(model.roleCode) + ")";
    if (!client.queue.empty()) text += " · " + std::to_string(client.queue.size()) + " opération(s) en attente";
    if (!client.refused.empty()) text += " · " + std::to_string(client.refused.size()) + " opération(s) refusée(s)";
    // An offline client adds the hors-ligne class to the banner, on top of the same base classes.
    html.open("div", {{"class", client.online ? "banniere banniere-secondaire" : "banniere banniere-secondaire hors-ligne"},
                      ui::testId("banniere-wifi-secondaire"), {"role", "status"}});
    html.element("span", {{"class", "banniere-texte"}}, text);
    html.open("div", {{"class", "banniere-actions"}});
    // While a refresh or a replay runs, the sync button is marked aria-busy, but it is still drawn
    // and still sends SynchronizeMsg.
    const bool busy = client.refreshing || client.replaying;
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-clair bouton-petit"}, ui::onClick(team::SynchronizeMsg{}),
                         ui::testId("bouton-synchroniser-wifi"), ui::attrIf(busy, "aria-busy", "true")});
    html.icon("synchroniser", 16).element("span", {}, "Synchroniser").close("button");
    // Disconnecting from the banner locks the session through LockSessionMsg rather than sending a
    // team message.
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-clair bouton-petit"}, ui::onClick(access::LockSessionMsg{}),
                         ui::testId("bouton-deconnexion-wifi")});
    html.icon("deconnexion", 16).element("span", {}, "Déconnexion").close("button");
    html.close("div");
    html.close("div");
}

void viewTrainingBanner(Html& html) {
    html.open("div", {{"class", "banniere banniere-formation"}, ui::testId("banniere-formation"), {"role", "status"}});
    html.element("span", {{"class", "banniere-texte"}}, "Mode formation — Données fictives isolées");
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-clair"}, ui::onClick(LeaveTrainingMsg{}),
                            ui::testId("bouton-quitter-formation")},
                 "Revenir au mode opérationnel");
    html.close("div");
}

void viewContextBar(Html& html, const ShellModel& model) {
    // The bar's title and whether it offers a home button both come from the current screen's
    // descriptor.
    const ScreenDescriptor& descriptor = describeScreen(model.current);
    html.open("div", {{"class", "barre-contextuelle"}, ui::testId("barre-contextuelle")});
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-contexte"}, ui::onClick(RequestBackMsg{}),
                         ui::testId("contexte-retour")});
    html.icon("chevron-gauche").element("span", {}, "Retour").close("button");
    html.element("h2", {{"class", "barre-contextuelle-titre"}}, descriptor.titreDefaut);
    if (descriptor.afficherBoutonAccueil) {
        html.open("button", {{"type", "button"}, {"class", "bouton bouton-contexte"},
                             ui::onClick(GoToScreenMsg{Screen::Accueil, true}), ui::testId("contexte-accueil")});
        html.icon("accueil").element("span", {}, "Accueil").close("button");
    } else {
        // When there is no home button, an empty aria-hidden span takes its place, so the bar has
        // three children either way.
        html.element("span", {{"class", "espace-contexte"}, {"aria-hidden", "true"}}, "");
    }
    html.close("div");
}

// The dialog shown when leaving a form with unsaved changes; StayOnFormMsg and LeaveFormMsg are
// its only answers.
void viewLeaveFormDialog(Html& html) {
    html.open("div", {{"class", "voile-modal"}});
    html.open("div", {{"class", "modal"}, {"role", "alertdialog"}, {"aria-modal", "true"},
                      {"aria-label", "Quitter le formulaire en cours"}, {"aria-labelledby", "titre-protection-nav"},
                      ui::testId("modal-protection-nav")});
    html.element("h2", {{"id", "titre-protection-nav"}, {"class", "modal-titre"}}, "Modifications non enregistrées");
    html.element("p", {{"class", "modal-texte"}},
                 "Un formulaire en cours comporte des modifications non enregistrées. Voulez-vous rester sur ce "
                 "formulaire ou quitter sans enregistrer ?");
    html.open("div", {{"class", "modal-actions"}});
    // Autofocus sits on the button that keeps the form, so the default focus is not the one that
    // drops the changes.
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::onClick(StayOnFormMsg{}),
                            ui::testId("bouton-continuer-saisie"), {"autofocus", ""}},
                 "Continuer la saisie");
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-danger"}, ui::onClick(LeaveFormMsg{}),
                            ui::testId("bouton-quitter-sans-enregistrer")},
                 "Quitter sans enregistrer");
    // This closes the actions row, the modal and the veil, in that order.
    html.close("div").close("div").close("div");
}

}  // namespace

// This is the same test as the locked case of viewShell's access branch. It is false before ready,
// without a native host, and on a secondary device.
bool unlockScreenShown(const ShellModel& model) { return model.ready && model.hasNativeHost && !model.secondaryMode && model.session.locked; }

std::string viewShell(const ShellModel& model) {
    Html html;
    // Until the model is ready, the loading line is the whole output; no layout or session state
    // is read.
    if (!model.ready) {
        viewLoading(html);
        return html.take();
    }
    const Layout layout = layoutForWidth(model.viewport.width);
    // A secondary device whose client is not signed in sees only the join screen, and this check
    // runs before any principal session test.
    if (model.secondaryMode && !model.secondary.signedIn()) {
        html.open("div", {{"class", std::string(layoutClass(layout)) + " coquille-acces"}});
        viewReducedHeader(html, model.compactScreen);
        html.open("div", {{"class", "ecran-acces"}});
        team::viewJoinScreen(html, model.secondary.join, {model.secondary.info.structureNom, model.secondary.joinMessage});
        html.close("div").close("div");
        return html.take();
    }
    // On a principal host, the access screens replace the main shell when the device is locked, or
    // when it has no account and the accounts have loaded. Empty accounts not yet loaded fall
    // through to the main shell.
    if (model.hasNativeHost && !model.secondaryMode && (model.session.accounts.empty() || model.session.locked) && (model.session.accountsLoaded || model.session.locked)) {
        html.open("div", {{"class", std::string(layoutClass(layout)) + " coquille-acces"}});
        viewReducedHeader(html, model.compactScreen);
        // Owner creation is drawn only when there are no accounts and the device is not locked; a
        // locked device with no accounts still gets the unlock screen.
        if (model.session.accounts.empty() && !model.session.locked) access::viewOwnerCreation(html, model.ownerCreation);
        else access::viewUnlockScreen(html, model.session.unlock, model.session.accounts, model.session.lockReason);
        html.close("div");
        return html.take();
    }
    const ScreenDescriptor& descriptor = describeScreen(model.current);
    // The data-ecran attribute carries the key of the current screen's descriptor.
    html.open("div", {{"class", layoutClass(layout)}, {"data-ecran", std::string(descriptor.cle)}});
    if (model.secondaryMode) viewSecondaryBanner(html, model);
    if (model.trainingMode) viewTrainingBanner(html);
    viewHeader(html, model);
    html.open("div", {{"class", "corps"}});
    // The side bar is never drawn on phones, and on desktop only while not folded; tablets always
    // show it.
    if (layout != Layout::Phone && !(layout == Layout::Desktop && model.sideBarFolded)) viewSideBar(html, model);
    html.open("main", {{"class", "zone-principale"}, {"id", "zone-principale"}});
    if (descriptor.afficherBarreContextuelle) viewContextBar(html, model);
    // On a secondary device, the refused changes are drawn in the main area above the current
    // screen.
    if (model.secondaryMode) team::viewRefusedChanges(html, model.secondary);
    viewCurrentScreen(html, model);
    html.close("main");
    html.close("div");
    // The bottom bar never appears on desktop, and a module sub view hides it even when the
    // descriptor asks for it.
    const bool bottomBarShown = layout != Layout::Desktop && descriptor.afficherBarreInferieure &&
                                !model.inModuleSubView();
    if (bottomBarShown) viewBottomBar(html, model);
    if (model.modulesDrawerOpen) viewModulesDrawer(html, model);
    if (model.plusDrawerOpen) viewPlusDrawer(html, model);
    // The modal layer is always emitted, even empty. The conflicts dialog is called on every draw
    // with the exchange state.
    html.open("div", {{"class", "couche-modale"}});
    if (model.pendingGuarded) viewLeaveFormDialog(html);
    exchange::viewConflictsDialog(html, model.exchange);
    html.close("div");
    // The long operation overlay needs both a present value and its shown flag, and it is drawn
    // last inside the root.
    if (model.longOperation && model.longOperation->shown) viewLongOperation(html, *model.longOperation);
    html.close("div");
    return html.take();
}

}  // namespace kaldeo::shell
