/*
 * Drives the team screen: reading accounts, changing a collaborator's status, creating one with
 * its invitation, checking invitation codes, and starting and stopping local Wi-Fi sharing with
 * its connected devices. Typed fields reach the model through teamField messages, actions produce
 * host commands or bridge effects, and the host's answers are fed back to update the model and the
 * rendered page. Several actions refuse a second request while one is pending, and several
 * successful changes ask for the accounts again.
 */
#include <gtest/gtest.h>

#include "tests/app/app_driver.h"

using namespace kaldeo;
using namespace kaldeo::testing;

namespace {

// Every collaborator built here is an operator; actif and premierAcces decide which actions and
// labels the screen shows.
Json collaborator(const std::string& id, const std::string& identifiant, bool actif, bool premierAcces) {
    return Json{{"id", id}, {"identifiant", identifiant}, {"nom_complet", "Nom " + identifiant}, {"role", "operateur"},
                {"actif", actif}, {"premier_acces", premierAcces}};
}

// Code and expiry are fixed and only the link's base varies, so tests can check that the shown
// link follows the server address.
Json invitation(const std::string& base) {
    return Json{{"code", "004217"}, {"collaborateur_id", "c-2"}, {"identifiant", "awa"}, {"nom_complet", "Awa Diallo"},
                {"telephone_whatsapp", "+242 06 123 45 67"}, {"lien_local", base + "/rejoindre-equipe?invite=004217"},
                {"cree_le", "2026-12-13T13:50:00.000Z"}, {"expire_le", "2026-12-13T14:05:00.000Z"},
                {"expire_le_ms", 1797781500000}, {"statut", "active"}};
}

// Bridge answers carry the environment that produced them, an ok flag, the value and an optional
// context.
Json bridgeAnswer(const std::string& type, const std::string& environment, bool ok, Json value, Json context = Json::object()) {
    return Json{{"type", type}, {"environnement", environment}, {"ok", ok}, {"valeur", std::move(value)}, {"contexte", std::move(context)}};
}

// The screen reads the accounts on opening; the answer adds two operators, one active and one
// revoked on first access.
AppDriver onTeamScreen() {
    AppDriver app = readyOnHost();
    const Step opened = app.send(goTo("equipe"));
    EXPECT_TRUE(opened.command("lire_comptes"));
    app.send(answer("teamAccountsRead", Json::array({ownerAccount(), collaborator("c-3", "kofi", true, false),
                                                     collaborator("c-4", "ama", false, true)})));
    return app;
}

void type(AppDriver& app, const std::string& champ, const std::string& value) {
    app.send(Json{{"type", "teamField"}, {"champ", champ}, {"valeur", value}});
}

}  // namespace

TEST(TeamScreen, AccountsShowTheirStatusAndTheActionsTheirStateAllows) {
    AppDriver app = onTeamScreen();
    EXPECT_TRUE(app.shows("ecran-equipe"));
    EXPECT_TRUE(app.showsText("Serveur Wi-Fi arrêté"));
    EXPECT_TRUE(app.showsText("Maître"));
    EXPECT_TRUE(app.shows("inviter-kofi"));
    EXPECT_TRUE(app.shows("revoquer-kofi"));
    EXPECT_FALSE(app.shows("inviter-ama"));  // a revoked collaborator can only be reactivated
    EXPECT_TRUE(app.shows("reactiver-ama"));
    EXPECT_TRUE(app.showsText("À personnaliser"));
    EXPECT_TRUE(app.showsText("Personnalisé"));
    EXPECT_NE(app.html().find("value=\"+242 \""), std::string::npos);  // the country's dialling code

    const Step asked = app.press("revoquer-kofi");
    ASSERT_TRUE(asked.command("changer_statut_collaborateur"));
    // Revoking sends the id, actif false and the acting user, with no confirmation step in
    // between.
    EXPECT_EQ((*asked.command("changer_statut_collaborateur"))["args"], (Json{{"id", "c-3"}, {"actif", false}, {"utilisateur", "Admin"}}));
    const Step revoked = app.send(answer("collaboratorActiveSet", collaborator("c-3", "kofi", false, false)));
    EXPECT_TRUE(app.showsText("Accès de kofi révoqué immédiatement."));
    EXPECT_TRUE(revoked.command("lire_comptes"));  // the table is read again

    AppDriver operatorApp = readyOnHost();
    operatorApp.given([](shell::ShellModel& model) { model.rights = permissionsForRole("operateur"); });
    // An operator's create request issues no host command.
    EXPECT_FALSE(operatorApp.send(Json{{"type", "createCollaborator"}, {"decalage", 0}}).command("creer_collaborateur"));
}

TEST(TeamScreen, CreatingACollaboratorShowsItsInvitationAndClearsTheSecrets) {
    AppDriver app = onTeamScreen();
    // The PIN is typed with spaces and eight digits and is sent as its first six digits, 246810,
    // while the identifier goes out untrimmed, trailing space included.
    type(app, "nom", "Awa Diallo");
    type(app, "identifiant", "AWA ");
    type(app, "motDePasse", "secret1");
    type(app, "pin", "24 68 10 99");
    type(app, "wifi", "Librairie");
    const Step asked = app.send(Json{{"type", "createCollaborator"}, {"decalage", 60}});
    ASSERT_TRUE(asked.command("creer_collaborateur"));
    // The phone number is just the dialling-code prefix left in the field, and the base address
    // for the link is sent along.
    EXPECT_EQ((*asked.command("creer_collaborateur"))["args"],
              (Json{{"nom_complet", "Awa Diallo"}, {"identifiant", "AWA "}, {"mot_de_passe", "secret1"}, {"pin", "246810"},
                    {"role", "operateur"}, {"telephone_whatsapp", "+242 "}, {"adresse_base", "http://127.0.0.1:4000"},
                    {"utilisateur", "Admin"}}));
    EXPECT_FALSE(app.send(Json{{"type", "createCollaborator"}, {"decalage", 60}}).command("creer_collaborateur"));  // one at a time

    app.send(failure("collaboratorCreated", "Cet identifiant existe déjà sur cet appareil."));
    EXPECT_TRUE(app.showsText("Cet identifiant existe déjà sur cet appareil."));
    EXPECT_EQ(app.model().team.form.motDePasse, "secret1");  // a refusal keeps what was typed

    app.send(Json{{"type", "createCollaborator"}, {"decalage", 60}});
    const Step created = app.send(answer("collaboratorCreated", Json{{"compte", collaborator("c-2", "awa", true, true)},
                                                                      {"invitation", invitation("http://127.0.0.1:4000")}}));
    EXPECT_TRUE(app.showsText("Collaborateur créé (premier accès protégé). Invitation 004217 valable 15 minutes prête."));
    EXPECT_TRUE(app.shows("bloc-invitation"));
    EXPECT_TRUE(app.showsText("http://127.0.0.1:4000/rejoindre-equipe?invite=004217"));
    EXPECT_TRUE(app.showsText("Connectez votre appareil à Librairie."));
    // Expiry 14:05 UTC with the offset of 60 minutes sent on create shows as 15:05.
    EXPECT_TRUE(app.showsText("Valable jusqu'à *15:05*"));  // the expiry in local time
    const auto& form = app.model().team.form;
    // Name, identifier, password and PIN are emptied after success, while the Wi-Fi name stays for
    // the next invitation.
    EXPECT_EQ(form.nomComplet + form.identifiant + form.motDePasse + form.pin, "");
    EXPECT_EQ(form.wifi, "Librairie");
    // A QR code of the same link is requested from the host, and the accounts are read again.
    ASSERT_TRUE(created.command("qr_code_invitation"));
    EXPECT_EQ(textOr((*created.command("qr_code_invitation"))["args"], "texte"), "http://127.0.0.1:4000/rejoindre-equipe?invite=004217");
    EXPECT_TRUE(created.command("lire_comptes"));
    app.send(answer("invitationQrDrawn", "data:image/svg+xml;base64,PHN2Zy8+"));
    EXPECT_TRUE(app.shows("qr-invitation-wifi"));

    // Copying emits a copier effect with the exact link and confirms it on screen.
    const Step copied = app.press("btn-copier-lien");
    ASSERT_TRUE(copied.effect("copier"));
    EXPECT_EQ(textOr(*copied.effect("copier"), "texte"), "http://127.0.0.1:4000/rejoindre-equipe?invite=004217");
    EXPECT_TRUE(app.showsText("Lien d'invitation exact copié dans le presse-papiers."));
}

TEST(TeamScreen, TheCodeCheckRefusesMalformedCodesBeforeAskingTheHost) {
    AppDriver app = onTeamScreen();
    type(app, "code", "12a4");
    EXPECT_EQ(app.model().team.code, "124");  // non-digits dropped while typing
    // Three digits are refused on the spot, with a prompt for six.
    EXPECT_FALSE(app.send(msg("validateInvitation")).command("valider_invitation"));
    EXPECT_TRUE(app.showsText("Saisissez le code d'invitation à 6 chiffres."));
    type(app, "code", "004217");
    ASSERT_TRUE(app.send(msg("validateInvitation")).command("valider_invitation"));
    Json used = invitation("http://h");
    used["statut"] = "consommee";
    app.send(answer("invitationValidated", used));
    EXPECT_TRUE(app.showsText("Invitation 004217 vérifiée et validée pour Awa Diallo (awa). Ce collaborateur peut se connecter."));
    // A validated code is cleared from the field.
    EXPECT_EQ(app.model().team.code, "");
}

TEST(TeamScreen, SharingStartsListsAndRevokesDevices) {
    AppDriver app = onTeamScreen();
    // Inviting an existing collaborator again yields a new invitation whose message names its
    // code.
    app.send(Json{{"type", "inviteCollaborator"}, {"id", "c-3"}, {"decalage", 0}});
    app.send(answer("collaboratorInvited", invitation("http://127.0.0.1:4000")));
    EXPECT_TRUE(app.showsText("Nouvelle invitation 15 minutes générée pour Awa Diallo : code 004217."));

    // The toggle goes through the bridge, not through a host command.
    const Step asked = app.press("btn-toggle-wifi");
    ASSERT_TRUE(asked.hasEffect("pont"));
    // An answer from the browser environment with no status shows the notice that the server runs
    // natively.
    app.send(bridgeAnswer("sharingStarted", "navigateur", true, nullptr));
    EXPECT_TRUE(app.showsText("Le serveur Wi-Fi local intégré s'exécute nativement"));

    app.press("btn-toggle-wifi");
    const Json device{{"token", "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"}, {"identifiant", "kofi"},
                      {"nom_complet", "Kofi Mensah"}, {"role", "operateur"}, {"device_label", "Tablette caisse"},
                      {"derniere_activite_ms", 1797781530000}};
    // The status arrives as serialized JSON text, not as an object, and lists one session.
    const Json status{{"actif", true}, {"ip", "192.168.1.20"}, {"port", 47820}, {"url_base", "http://192.168.1.20:47820"},
                      {"sessions", Json::array({device})}, {"revision", 3}};
    const Step started = app.send(bridgeAnswer("sharingStarted", "bureau", true, dumpJson(status)));
    EXPECT_TRUE(app.showsText("Actif · http://192.168.1.20:47820"));
    EXPECT_TRUE(app.showsText("Appareils secondaires connectés (1)"));
    EXPECT_TRUE(app.showsText("Tablette caisse"));
    EXPECT_TRUE(app.showsText("http://192.168.1.20:47820/rejoindre-equipe?invite=004217"));  // the link follows the server
    ASSERT_TRUE(started.command("ajouter_journal"));
    // Starting is journaled as DEMARRAGE_WIFI_LOCAL.
    EXPECT_EQ(textOr((*started.command("ajouter_journal"))["args"], "action"), "DEMARRAGE_WIFI_LOCAL");

    const Step invited = app.send(answer("collaboratorInvited", invitation("http://192.168.1.20:47820")));
    ASSERT_TRUE(invited.hasEffect("pont"));  // the team host gets the new invitation
    // With sharing on, the new invitation is published through publishLanSnapshot.
    EXPECT_EQ(textOr(*invited.effect("pont"), "operation"), "publishLanSnapshot");

    // Revocation targets the device by its token; the host's answer returns the token in its
    // context so that session is removed.
    const Step revoking = app.send(Json{{"type", "revokeDevice"}, {"token", device["token"]}});
    ASSERT_TRUE(revoking.hasEffect("pont"));
    const Step revoked = app.send(bridgeAnswer("deviceRevoked", "bureau", true, nullptr, Json{{"token", device["token"]}}));
    EXPECT_TRUE(app.showsText("Appareil « kofi (Tablette caisse) » déconnecté et révoqué immédiatement."));
    EXPECT_TRUE(app.showsText("Appareils secondaires connectés (0)"));
    ASSERT_TRUE(revoked.command("ajouter_journal"));
    // The journal entry keeps only the token's first ten characters in details.
    EXPECT_EQ((*revoked.command("ajouter_journal"))["args"],
              (Json{{"utilisateur", "Admin"}, {"action", "REVOCATION_APPAREIL_WIFI"}, {"cible", "kofi (Tablette caisse)"}, {"details", "0123456789"}}));

    app.press("btn-toggle-wifi");
    // Stopping clears the running state and shows the stopped label again.
    app.send(bridgeAnswer("sharingStopped", "bureau", true, nullptr));
    EXPECT_TRUE(app.showsText("Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter."));
    EXPECT_TRUE(app.showsText("Serveur Wi-Fi arrêté"));
}
