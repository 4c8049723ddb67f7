/*
 * Renders the join screen from JoinScreen alone: a header, two tab buttons, the info and error
 * boxes, then the selected tab's form. Every input sends a JoinFieldMsg naming its entry. Tab
 * buttons send JoinTabMsg, and the forms submit VerifyInvitationMsg or SignInCollaboratorMsg. All
 * changes therefore go through updateJoinScreen and the view keeps no state. While busy, the
 * submit buttons are disabled, marked aria-busy and show a progress label.
 */
#include "app/team/join_screen.h"

#include "core/app_info.h"

namespace kaldeo::team {

using ui::Html;

namespace {

// One labelled input. value refers into the screen, so a spec must not outlive it. Positional
// initializers fill secret, digits and readOnly in that order, so `{..., true, true}` is a hidden
// six-digit field.
struct InputSpec {
    const char* id;
    const char* label;
    JoinField champ;
    const std::string& value;
    bool secret = false;
    bool digits = false;
    bool readOnly = false;
};

// Digit fields get a numeric keypad and a six-character limit. Hidden digit fields also get a
// dotted placeholder. Hidden fields ask for new-password autocompletion and the others turn
// autocompletion off.
void field(Html& html, const InputSpec& f) {
    const auto block = html.scope("div", {{"class", "champ"}});
    html.element("label", {{"for", f.id}, {"class", "champ-libelle"}}, f.label);
    html.single("input", {{"id", f.id}, {"type", f.secret ? "password" : "text"}, {"class", "champ-saisie"}, {"value", f.value},
                          ui::attrIf(f.digits, "inputmode", "numeric"), ui::attrIf(f.digits, "maxlength", "6"),
                          ui::attrIf(f.digits && f.secret, "placeholder", "••••••"), ui::attrIf(f.readOnly, "readonly"),
                          {"autocomplete", f.secret ? "new-password" : "off"}, {"autocapitalize", "none"},
                          ui::onInput(JoinFieldMsg{.champ = f.champ}), ui::testId(f.id)});
}

// aria-selected and the "actif" class both follow `selected`, so exactly the current tab shows as
// chosen.
void tabButton(Html& html, bool selected, const char* icon, const char* label, JoinTab onglet, const char* testId) {
    html.open("button", {{"type", "button"}, {"role", "tab"}, {"aria-selected", selected ? "true" : "false"},
                         {"class", selected ? "onglet-rejoindre actif" : "onglet-rejoindre"}, ui::onClick(JoinTabMsg{onglet}), ui::testId(testId)});
    html.icon(icon).element("span", {}, label).close("button");
}

// The code input is written out here, not through field, because it has its own class, a "000000"
// placeholder and one-time-code autocompletion. novalidate leaves all checking to joinCodeRefusal.
void viewInvitationTab(Html& html, const JoinScreen& screen) {
    const auto form = html.scope("form", {{"class", "formulaire-rejoindre"}, ui::onSubmit(VerifyInvitationMsg{}), {"novalidate", ""},
                                          ui::testId("form-rejoindre-code")});
    html.element("p", {{"class", "texte-attenue"}},
                 "Saisissez le code d'invitation à 6 chiffres (valable 15 minutes) communiqué par le Propriétaire de l'appareil maître.");
    {
        const auto block = html.scope("div", {{"class", "champ"}});
        html.element("label", {{"for", "wifi-input-code"}, {"class", "champ-libelle"}}, "Code d'invitation à 6 chiffres *");
        html.single("input", {{"id", "wifi-input-code"}, {"type", "text"}, {"class", "champ-saisie champ-code"}, {"value", screen.code},
                              {"inputmode", "numeric"}, {"maxlength", "6"}, {"placeholder", "000000"}, {"autocomplete", "one-time-code"},
                              ui::onInput(JoinFieldMsg{.champ = JoinField::Code}), ui::testId("wifi-input-code")});
    }
    html.element("button", {{"type", "submit"}, {"class", "bouton bouton-principal bouton-large"}, ui::testId("btn-verifier-invitation-wifi"),
                            ui::attrIf(screen.busy, "disabled"), ui::attrIf(screen.busy, "aria-busy", "true")},
                 screen.busy ? "Vérification en cours..." : "Valider le code d'invitation");
}

void viewSignInTab(Html& html, const JoinScreen& screen) {
    const auto form = html.scope("form", {{"class", "formulaire-rejoindre"}, ui::onSubmit(SignInCollaboratorMsg{}), {"novalidate", ""},
                                          ui::testId("form-connexion-collaborateur")});
    // The collaborator's name shows only after an invitation check filled nomAffiche.
    if (!screen.nomAffiche.empty()) {
        html.open("p", {{"class", "ligne-collaborateur"}}).element("span", {}, "Collaborateur : ");
        html.element("strong", {}, screen.nomAffiche).close("p");
    }
    // The identifier is read-only while a validated code is held, matching typeInto, which ignores
    // edits then.
    field(html, {"wifi-login-identifiant", "Identifiant collaborateur *", JoinField::Identifiant, screen.identifiant, false, false, !screen.codeValide.empty()});
    // The password field appears only for accounts with a password. At first access the labels ask
    // for the initial credentials instead of the personal ones.
    if (screen.aMotDePasse)
        field(html, {"wifi-login-mdp", screen.premierAcces ? "Mot de passe initial (remis par le Propriétaire) *" : "Mot de passe personnel *", JoinField::Mdp,
                     screen.motDePasse, true});
    field(html, {"wifi-login-pin", screen.premierAcces ? "Code PIN initial à 6 chiffres *" : "Code PIN personnel à 6 chiffres *", JoinField::Pin, screen.pin, true, true});
    // The four new-credential fields appear only at first access, which an invitation check or a
    // salt read sets.
    if (screen.premierAcces) {
        const auto block = html.scope("fieldset", {{"class", "bloc-personnalisation"}, ui::testId("bloc-personnalisation-premier-acces")});
        html.element("legend", {}, "Premier accès — Personnalisation obligatoire");
        field(html, {"wifi-new-mdp", "Nouveau mot de passe personnel (6+ car.) *", JoinField::NouveauMdp, screen.nouveauMotDePasse, true});
        field(html, {"wifi-new-mdp-confirm", "Confirmer le nouveau mot de passe *", JoinField::ConfirmationMdp, screen.confirmationMotDePasse, true});
        field(html, {"wifi-new-pin", "Nouveau PIN (6 chiffres) *", JoinField::NouveauPin, screen.nouveauPin, true, true});
        field(html, {"wifi-new-pin-confirm", "Confirmer le nouveau PIN *", JoinField::ConfirmationPin, screen.confirmationPin, true, true});
    }
    html.open("button", {{"type", "submit"}, {"class", "bouton bouton-principal bouton-large"}, ui::testId("btn-connexion-collaborateur-wifi"),
                         ui::attrIf(screen.busy, "disabled"), ui::attrIf(screen.busy, "aria-busy", "true")});
    html.icon("cadenas")
        .element("span", {},
                 screen.busy ? "Authentification sécurisée..."
                             : (screen.premierAcces ? "Enregistrer mes accès et ouvrir l'application" : "Se connecter à l'équipe"))
        .close("button");
}

}  // namespace

void viewJoinScreen(Html& html, const JoinScreen& screen, const JoinView& view) {
    const auto card = html.scope("section", {{"class", "carte carte-acces carte-rejoindre"}, ui::testId("ecran-rejoindre-equipe")});
    html.open("div", {{"class", "rejoindre-entete"}});
    html.single("img", {{"src", "./favicon.svg"}, {"alt", "Logo HDR " + std::string(app_info::nom)}, {"width", "40"}, {"height", "40"}});
    html.single("img", {{"src", "/medias/logos/logo-kaldeo.svg"}, {"alt", "Logo officiel KALDEO"}, {"width", "104"}, {"height", "28"}});
    html.close("div");
    html.element("h1", {{"class", "carte-titre"}}, screen.tab == JoinTab::Invitation ? "Rejoindre l'équipe" : "Connexion collaborateur");
    html.element("p", {{"class", "texte-attenue"}},
                 std::string(app_info::nom) + " · " + (view.structureNom.empty() ? std::string("Réseau Wi-Fi local de l'équipe") : view.structureNom));
    html.open("div", {{"class", "onglets-rejoindre"}, {"role", "tablist"}});
    tabButton(html, screen.tab == JoinTab::Invitation, "equipe", "Code d'invitation (15 min)", JoinTab::Invitation, "onglet-rejoindre-invite");
    tabButton(html, screen.tab == JoinTab::Connexion, "cadenas", "Connexion directe", JoinTab::Connexion, "onglet-connexion-directe");
    html.close("div");
    if (!screen.info.empty()) html.element("p", {{"class", "info-boite"}, ui::testId("info-rejoindre")}, screen.info);
    // A message left by the last sign-out and the screen's own error are joined with a space when
    // both exist; either one alone shows alone.
    const std::string error = view.joinMessage.empty() ? screen.error
                              : screen.error.empty()   ? view.joinMessage
                                                       : view.joinMessage + " " + screen.error;
    if (!error.empty()) html.element("p", {{"class", "info-boite alerte"}, {"role", "alert"}, ui::testId("erreur-rejoindre")}, error);
    // Only the selected tab's form is rendered.
    if (screen.tab == JoinTab::Invitation) viewInvitationTab(html, screen);
    else viewSignInTab(html, screen);
}

}  // namespace kaldeo::team
