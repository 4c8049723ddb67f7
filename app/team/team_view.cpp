/*
 * Renders the team screen from its state into HTML in a fixed order. First comes the sharing card
 * with the message line and the connected devices. Next is one card holding the collaborator form,
 * the invitation on display, the code check and the account table, and last the package card when
 * one is given. Inputs send TeamFieldMsg naming their field, and buttons and form submits send the
 * action messages that updateTeamScreen handles. While an answer is pending, the busy flags in the
 * state disable their buttons and mark them aria-busy. Nothing here changes state.
 */
#include <cstdio>

#include "app/team/team_screen.h"
#include "core/app_info.h"
#include "core/roles.h"
#include "core/team/invitations.h"

namespace kaldeo::team {

using ui::Html;

namespace {

// Time of day of an epoch in milliseconds, shifted by the offset in minutes. Example: epochMs
// 3600000 with offset 120 gives 3600 + 7200 = 10800 seconds, "03:00:00"; epochMs 0 with offset -60
// gives -3600, which the correction below turns into 82800, "23:00:00".
std::string localClock(std::int64_t epochMs, int utcOffsetMinutes) {
    constexpr std::int64_t day = 24 * 3600;
    std::int64_t seconds = (epochMs / 1000 + std::int64_t{utcOffsetMinutes} * 60) % day;
    // In C++, % keeps the sign of its left operand, so a shift west of midnight UTC comes out
    // negative until a day is added.
    if (seconds < 0) seconds += day;
    // Eight characters and the terminator fit; snprintf truncates rather than writing past the
    // buffer.
    char text[12];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    return text;
}

// Optional attributes of an input; an empty string leaves its attribute out.
struct FieldKind {
    const char* type = "text";
    const char* placeholder = "";
    const char* inputMode = "";
    const char* maxLength = "";
};

void textField(Html& html, const char* id, const char* label, const std::string& value, TeamField champ, FieldKind kind = {}) {
    const auto field = html.scope("div", {{"class", "champ"}});
    html.element("label", {{"for", id}, {"class", "champ-libelle"}}, label);
    // Each optional attribute is tested by its first character, so the empty defaults emit
    // nothing.
    html.single("input", {{"id", id}, {"type", kind.type}, {"class", "champ-saisie"}, {"value", value},
                          ui::attrIf(*kind.placeholder, "placeholder", kind.placeholder), ui::attrIf(*kind.inputMode, "inputmode", kind.inputMode),
                          ui::attrIf(*kind.maxLength, "maxlength", kind.maxLength), ui::onInput(TeamFieldMsg{.champ = champ}), ui::testId(id),
                          {"autocomplete", "off"}, {"autocapitalize", "none"}});
}

// Shows the status badge and the toggle, then the message line of the whole screen, then, only
// while sharing is active, the connected devices. utcOffsetMinutes formats the last-activity times
// and is 0, hence UTC, until a creation or invitation press has recorded an offset.
void viewSharingCard(Html& html, const TeamScreen& screen, const Json& lanServer, int utcOffsetMinutes) {
    const bool active = booleanOr(lanServer, "actif", false);
    const auto card = html.scope("div", {{"class", "carte"}, ui::testId("carte-partage-wifi")});
    html.open("div", {{"class", "carte-entete"}});
    html.element("h2", {{"class", "carte-titre"}}, "Partage Wi-Fi local multi-appareils");
    html.element("span", {{"class", active ? "badge-statut succes" : "badge-statut gris"}, ui::testId("badge-serveur-wifi")},
                 active ? "Actif · " + textOr(lanServer, "url_base") : std::string("Serveur Wi-Fi arrêté"));
    html.close("div");
    html.element("p", {{"class", "texte-attenue"}},
                 "Transformez cet appareil maître en serveur Wi-Fi local (zéro cloud). Vos collaborateurs se connectent via leur "
                 "navigateur ou QR Code sur le même réseau Wi-Fi.");
    html.open("button", {{"type", "button"}, {"class", active ? "bouton bouton-danger" : "bouton bouton-principal"},
                         ui::onClick(ToggleSharingMsg{}), ui::testId("btn-toggle-wifi"), ui::attrIf(screen.toggling, "disabled"),
                         ui::attrIf(screen.toggling, "aria-busy", "true")});
    html.icon("wifi").element("span", {}, active ? "Arrêter le partage Wi-Fi" : "Activer le partage Wi-Fi local").close("button");
    // The message line sits in this card, so results from the form, the code check and the account
    // actions also appear here.
    if (!screen.message.empty())
        html.element("p", {{"class", screen.message.isError ? "info-boite alerte" : "info-boite succes"}, {"role", "status"},
                           ui::testId("message-equipe")},
                     screen.message.text);
    // Sessions of a stopped server are not listed.
    if (!active) return;
    const Json* sessions = arrayAt(lanServer, "sessions");
    // A status without a sessions array counts as no device.
    const std::size_t count = sessions ? sessions->size() : 0;
    const auto box = html.scope("div", {{"class", "boite-appareils"}, ui::testId("appareils-connectes")});
    html.element("h3", {{"class", "sous-titre"}}, "Appareils secondaires connectés (" + std::to_string(count) + ")");
    if (count == 0) {
        html.element("p", {{"class", "texte-attenue"}},
                     "Aucun collaborateur connecté pour le moment. Créez un collaborateur ci-dessous et partagez-lui son QR Code ou son "
                     "lien d'invitation (15 min).");
        return;
    }
    html.open("div", {{"class", "tableau-defilant"}}).open("table", {{"class", "tableau tableau-fiches"}});
    html.open("thead").open("tr");
    for (const char* heading : {"Collaborateur", "Rôle", "Appareil", "Dernière activité", "Action"}) html.element("th", {{"scope", "col"}}, heading);
    html.close("tr").close("thead").open("tbody");
    for (const Json& session : *sessions) {
        html.open("tr");
        html.element("td", {{"data-libelle", "Collaborateur"}}, textOr(session, "nom_complet") + " (" + textOr(session, "identifiant") + ")");
        html.element("td", {{"data-libelle", "Rôle"}}, roleLabel(textOr(session, "role")));
        html.element("td", {{"data-libelle", "Appareil"}}, textOr(session, "device_label"));
        // A session without derniere_activite_ms shows the epoch, which is 00:00:00 shifted by the
        // offset.
        html.element("td", {{"class", "nowrap"}, {"data-libelle", "Dernière activité"}},
                     localClock(integerAt(session, "derniere_activite_ms").value_or(0), utcOffsetMinutes));
        html.open("td", {{"data-libelle", "Action"}});
        // Each button carries its session's token; update ignores tokens that are no longer in the
        // status.
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-danger bouton-petit"},
                                ui::onClick(RevokeDeviceMsg{.token = textOr(session, "token")})},
                     "Révoquer cet appareil");
        html.close("td").close("tr");
    }
    html.close("tbody").close("table").close("div");
}

void viewCollaboratorForm(Html& html, const TeamScreen& screen) {
    const CollaboratorFields& f = screen.form;
    // Submitting sends CreateCollaboratorMsg; novalidate turns off the browser's own form checks.
    const auto form = html.scope("form", {{"class", "grille-equipe"}, ui::onSubmit(CreateCollaboratorMsg{}), {"novalidate", ""}});
    textField(html, "collab-nom", "Nom complet *", f.nomComplet, TeamField::Nom);
    textField(html, "collab-id", "Identifiant *", f.identifiant, TeamField::Identifiant);
    textField(html, "collab-mdp", "Mot de passe *", f.motDePasse, TeamField::MotDePasse, {.type = "password", .placeholder = "6 caractères min."});
    // maxlength 6 and the numeric keypad match the six-digit PIN; update also passes the text
    // through pinDigits.
    textField(html, "collab-pin", "PIN (6 chiffres) *", f.pin, TeamField::Pin, {.type = "password", .inputMode = "numeric", .maxLength = "6"});
    {
        const auto field = html.scope("div", {{"class", "champ champ-role"}});
        html.element("label", {{"for", "collab-role"}, {"class", "champ-libelle"}}, "Rôle");
        html.open("select", {{"id", "collab-role"}, {"class", "champ-saisie"}, ui::onChange(TeamFieldMsg{.champ = TeamField::Role}), ui::testId("collab-role")});
        // Only roles flagged for collaborators are offered; the option whose code equals the
        // form's role is selected, and none is if no code matches.
        for (const RoleEntry& choice : roleTable()) {
            if (!choice.forCollaborators) continue;
            html.element("option", {{"value", std::string(choice.code)}, ui::attrIf(f.role == choice.code, "selected")}, choice.choiceLabel);
        }
        html.close("select");
    }
    textField(html, "collab-telephone", "N° WhatsApp", f.telephone, TeamField::Telephone, {.type = "tel", .inputMode = "tel"});
    textField(html, "collab-wifi", "Nom Wi-Fi", f.wifi, TeamField::Wifi);
    html.open("div", {{"class", "carte-actions pleine-largeur"}});
    html.open("button", {{"type", "submit"}, {"class", "bouton bouton-principal"}, ui::testId("btn-creer-collab"),
                         ui::attrIf(screen.creating, "disabled"), ui::attrIf(screen.creating, "aria-busy", "true")});
    html.icon("utilisateur-plus").element("span", {}, screen.creating ? "Création..." : "Créer collaborateur & invitation 15 min").close("button");
    html.close("div");
}

void viewInvitation(Html& html, const TeamScreen& screen, std::string_view ownerName) {
    // Dereferenced without a check: this is called only when an invitation is on display.
    const Json& invitation = *screen.invitation;
    const auto block = html.scope("div", {{"class", "bloc-invitation"}, ui::testId("bloc-invitation")});
    html.open("div", {{"class", "invitation-texte"}});
    html.open("p").text("Code d'invitation 15 minutes : ");
    html.element("strong", {{"class", "code-invitation"}, ui::testId("code-invitation-genere")}, textOr(invitation, "code")).close("p");
    html.open("p", {{"class", "lien-invitation"}}).text("Lien exact : ");
    html.element("span", {{"class", "monospace"}, ui::testId("lien-invitation-genere")}, textOr(invitation, "lien_local")).close("p");
    // Rebuilt on each render from the current Wi-Fi field, so editing that field changes the
    // message shown as well as the one copied or shared.
    html.element("pre", {{"class", "message-invitation"}, ui::testId("message-invitation")},
                 invitationMessage(app_info::nom, invitation, screen.form.wifi, ownerName, screen.utcOffsetMinutes));
    html.open("div", {{"class", "carte-actions"}});
    html.element("button", {{"type", "button"}, {"class", "bouton"}, ui::onClick(CopyInvitationMsg{.quoi = InvitationPart::Lien}), ui::testId("btn-copier-lien")},
                 "Copier le lien");
    html.element("button", {{"type", "button"}, {"class", "bouton"}, ui::onClick(CopyInvitationMsg{.quoi = InvitationPart::Message}),
                            ui::testId("btn-copier-invitation")},
                 "Copier l'invitation");
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, ui::onClick(ShareInvitationMsg{}),
                            ui::testId("btn-whatsapp-invitation")},
                 "Envoyer sur WhatsApp");
    html.close("div").close("div");
    html.open("figure", {{"class", "tuile-qr"}});
    // A waiting tile is shown until InvitationQrDrawnMsg brings a data URL, and it stays after a
    // failed drawing.
    if (screen.qrDataUrl.empty())
        html.element("div", {{"class", "qr-attente"}, {"aria-busy", "true"}}, "QR Code…");
    else
        html.single("img", {{"src", screen.qrDataUrl}, {"width", "176"}, {"height", "176"}, {"alt", "QR Code du lien d'invitation"},
                            ui::testId("qr-invitation-wifi")});
    html.element("figcaption", {}, "Scanner pour rejoindre").close("figure");
}

void viewCodeCheck(Html& html, const TeamScreen& screen) {
    const auto form = html.scope("form", {{"class", "verification-code"}, ui::onSubmit(ValidateInvitationMsg{}), {"novalidate", ""}});
    html.element("h3", {{"class", "sous-titre"}}, "Vérifier un code d'invitation (15 minutes)");
    html.open("div", {{"class", "ligne-code"}});
    // Bound to screen.code, which update passes through pinDigits; the submit is refused locally
    // unless isValidPin accepts the code.
    html.single("input", {{"id", "input-rejoindre-code"}, {"class", "champ-saisie"}, {"value", screen.code}, {"placeholder", "Code à 6 chiffres"},
                          {"inputmode", "numeric"}, {"maxlength", "6"}, {"autocomplete", "off"}, {"aria-label", "Code d'invitation"},
                          ui::onInput(TeamFieldMsg{.champ = TeamField::Code}), ui::testId("input-rejoindre-code")});
    html.element("button", {{"type", "submit"}, {"class", "bouton bouton-principal"}, ui::testId("btn-valider-code"),
                            ui::attrIf(screen.validating, "disabled"), ui::attrIf(screen.validating, "aria-busy", "true")},
                 "Valider l'invitation");
    html.close("div");
}

void viewAccounts(Html& html, const TeamScreen& screen) {
    // The loading line replaces the table only while no list is held; during a reread the old rows
    // stay on screen until the answer arrives.
    if (screen.accountsLoading && screen.accounts.empty()) {
        html.element("p", {{"class", "texte-attenue"}, {"aria-busy", "true"}}, "Chargement des comptes...");
        return;
    }
    html.open("div", {{"class", "tableau-defilant"}}).open("table", {{"class", "tableau tableau-fiches"}, ui::testId("table-comptes")});
    html.open("thead").open("tr");
    for (const char* heading : {"Identifiant", "Nom", "Rôle", "Premier accès", "Statut", "Actions"}) html.element("th", {{"scope", "col"}}, heading);
    html.close("tr").close("thead").open("tbody");
    for (const Json& account : screen.accounts) {
        const std::string identifiant = textOr(account, "identifiant");
        // The owner's row gets no first-access badge and no action buttons, only "Maître".
        const bool owner = roleFromCode(textOr(account, "role")) == Role::Proprietaire;
        const bool active = booleanOr(account, "actif", false);
        // Test ids are built from identifiant, one per row.
        html.open("tr", {ui::testId("compte-" + identifiant)});
        html.element("td", {{"data-libelle", "Identifiant"}}, identifiant);
        html.element("td", {{"data-libelle", "Nom"}}, textOr(account, "nom_complet"));
        html.element("td", {{"data-libelle", "Rôle"}}, roleLabel(textOr(account, "role")));
        html.open("td", {{"data-libelle", "Premier accès"}});
        // premier_acces true shows the orange to-personalise badge; false or missing shows
        // personalised.
        if (owner) html.text("—");
        else if (booleanOr(account, "premier_acces", false)) html.element("span", {{"class", "badge-statut orange"}}, "À personnaliser");
        else html.element("span", {{"class", "badge-statut succes"}}, "Personnalisé");
        html.close("td");
        html.open("td", {{"data-libelle", "Statut"}});
        html.element("span", {{"class", active ? "badge-statut succes" : "badge-statut danger"}}, active ? "Actif" : "Révoqué");
        html.close("td");
        html.open("td", {{"data-libelle", "Actions"}}).open("div", {{"class", "actions-compte"}});
        const std::string id = textOr(account, "id");
        if (owner) {
            html.text("Maître");
        } else if (active) {
            html.element("button", {{"type", "button"}, {"class", "bouton bouton-petit"}, ui::onClick(InviteCollaboratorMsg{.id = id}),
                                    ui::testId("inviter-" + identifiant)},
                         "Inviter (15 min)");
            html.element("button", {{"type", "button"}, {"class", "bouton bouton-danger bouton-petit"},
                                    ui::onClick(SetCollaboratorActiveMsg{.id = id, .actif = false}), ui::testId("revoquer-" + identifiant)},
                         "Révoquer");
        } else {
            html.element("button", {{"type", "button"}, {"class", "bouton bouton-petit"},
                                    ui::onClick(SetCollaboratorActiveMsg{.id = id, .actif = true}), ui::testId("reactiver-" + identifiant)},
                         "Réactiver");
        }
        html.close("div").close("td").close("tr");
    }
    html.close("tbody").close("table").close("div");
}

}  // namespace

void viewTeamScreen(Html& html, const TeamScreen& screen, const Json& lanServer, std::string_view ownerName, bool compactScreen,
                    const exchange::ExchangeState* packages) {
    // compactScreen only adds the compact class.
    const auto section = html.scope("section", {{"class", compactScreen ? "ecran ecran-equipe compact" : "ecran ecran-equipe"},
                                                ui::testId("ecran-equipe"), {"aria-labelledby", "titre-ecran"}});
    html.element("h2", {{"id", "titre-ecran"}, {"class", "visuellement-masque"}}, "Équipe & Wi-Fi local");
    viewSharingCard(html, screen, lanServer, screen.utcOffsetMinutes);
    {
        const auto card = html.scope("div", {{"class", "carte"}, ui::testId("carte-collaborateurs")});
        html.element("h2", {{"class", "carte-titre"}}, "Créer un collaborateur & générer son invitation (15 min)");
        viewCollaboratorForm(html, screen);
        // The invitation block appears once a creation or invitation answer has set one, and stays
        // until another replaces it.
        if (screen.invitation) viewInvitation(html, screen, ownerName);
        viewCodeCheck(html, screen);
        viewAccounts(html, screen);
    }
    // The package card is drawn only when the caller passes its state.
    if (packages) exchange::viewPackageCard(html, *packages);
}

}  // namespace kaldeo::team
