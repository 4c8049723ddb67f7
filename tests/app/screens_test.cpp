/*
 * Drives the ready app through AppDriver as the shell would, and checks three screens: the
 * journal, the settings and a module's table. Each test sends messages: navigation, button
 * presses, raw JSON, and the host's answers or failures. It then reads the emitted "commande"
 * effects, the model and the rendered html. An answer to a command reuses the "contexte" that
 * command carried, so the app can match it to the request it made. given() edits the shell model
 * directly before the next message, for example to change the rights.
 */
#include <gtest/gtest.h>

#include "tests/app/app_driver.h"

using namespace kaldeo;
using namespace kaldeo::testing;



// Opening the journal asks for lister_journal. The listed entries are rendered with a shortened
// timestamp, a truncated hash and an escaped target. verifyJournal then runs one verification at a
// time.
TEST(JournalScreen, ListsTheNewestEntriesAndVerifiesOnRequest) {
    AppDriver app = readyOnHost();
    const Step opened = app.send(goTo("journal"));
    ASSERT_TRUE(opened.hasEffect("commande"));
    EXPECT_EQ(textOr(*opened.effect("commande"), "commande"), "lister_journal");

    const Json entry{{"horodatage", "2026-12-01T05:19:24.682Z"}, {"utilisateur", "awa"}, {"action", "CREATION"},
                     {"cible", "ventes_librairie:<b>x</b>"}, {"hash_courant", "0123456789abcdef0123"}};
    // The timestamp "2026-12-01T05:19:24.682Z" must show as "2026-12-01 05:19:24": the T becomes a
    // space, and the milliseconds and the Z are dropped.
    app.send(answer("journalListed", Json::array({entry})));
    EXPECT_TRUE(app.showsText("2026-12-01 05:19:24"));
    // Only the first twelve of the twenty hash characters appear, alone between two tags.
    EXPECT_NE(app.html().find(">0123456789ab<"), std::string::npos);
    // The target text holds markup, so the page must show it escaped rather than render a bold
    // element.
    EXPECT_NE(app.html().find("ventes_librairie:&lt;b&gt;x&lt;/b&gt;"), std::string::npos);

    const Step verify = app.send(msg("verifyJournal"));
    ASSERT_TRUE(verify.hasEffect("commande"));
    EXPECT_EQ(textOr(*verify.effect("commande"), "commande"), "verifier_journal");
    EXPECT_TRUE(app.showsText("Vérification en cours..."));
    EXPECT_FALSE(app.send(msg("verifyJournal")).hasEffect("commande"));  // one verification at a time

    // An intact chain reports its total in parentheses, even when it is 0. A broken one reports
    // the anomaly index instead of the total.
    struct Case { Json result; std::string sentence; };
    const Case cases[] = {{Json{{"intact", true}, {"total", 0}}, "Chaîne SHA-256 intacte (0 entrées)."},
                          {Json{{"intact", false}, {"total", 9}, {"anomalieIndex", 3}}, "Anomalie détectée à l'index 3."}};
    for (const Case& c : cases) {
        app.send(answer("journalVerified", c.result));
        EXPECT_TRUE(app.showsText(c.sentence)) << c.sentence;
        // A new verification is requested after each answer, so that the next case's answer
        // arrives while one is pending.
        app.send(msg("verifyJournal"));
    }
}

// A failed listing shows its reason after a fixed prefix. With the operateur role's rights,
// verifyJournal emits no command.
TEST(JournalScreen, ReportsAFailedReadAndRefusesVerificationWithoutTheRight) {
    AppDriver app = readyOnHost();
    app.send(goTo("journal"));
    app.send(failure("journalListed", "base verrouillée"));
    EXPECT_TRUE(app.showsText("Lecture du journal impossible : base verrouillée"));
    app.given([](shell::ShellModel& model) { model.rights = permissionsForRole("operateur"); });
    EXPECT_FALSE(app.send(msg("verifyJournal")).hasEffect("commande"));
}

// afficherLogo is sent as the text "oui", yet the check with a default of true reads false, so
// typing does not turn that switch on.
TEST(SettingsScreen, TypingEditsOnlyIdentityFieldsAndCountryReplacesMentions) {
    AppDriver app = readyOnHost();
    app.send(goTo("parametres"));
    app.send(Json{{"type", "profileFieldChanged"}, {"champ", "mentionsDroite"}, {"valeur", "Texte libre"}});
    app.send(Json{{"type", "profileFieldChanged"}, {"champ", "afficherLogo"}, {"valeur", "oui"}});
    EXPECT_EQ(textOr(app.model().profile, "mentionsDroite"), "Texte libre");
    EXPECT_FALSE(booleanOr(app.model().profile, "afficherLogo", true));

    // Choosing the country sets the code and the currency, and overwrites the free text typed into
    // mentionsDroite with the country name and a currency line.
    app.send(Json{{"type", "countryChosen"}, {"valeur", "CD"}});
    EXPECT_EQ(textOr(app.model().profile, "paysCode"), "CD");
    EXPECT_EQ(textOr(app.model().profile, "devise"), "CDF");
    EXPECT_EQ(textOr(app.model().profile, "mentionsDroite"), "République démocratique du Congo\nDevise : CDF (CDF)");
}

TEST(SettingsScreen, TheReceiptCardSetsTheRollAndTheClosingLine) {
    AppDriver app = readyOnHost();
    app.send(goTo("parametres"));
    ASSERT_TRUE(app.shows("param-ticket"));
    // The roll width starts at 80 mm, offered as 48 characters per line and selected.
    EXPECT_TRUE(app.html().find(R"(<option value="80" selected="">80 mm (48 caractères par ligne)</option>)") != std::string::npos);
    struct Case { const char* typed; const char* stored; };
    // "120" is not an offered width and is stored as "80". The final "58" checks that a valid
    // width is still taken after that.
    for (const Case& c : {Case{"58", "58"}, Case{"120", "80"}, Case{"58", "58"}}) {
        app.press("param-largeur-rouleau", "change", {{"valeur", c.typed}});
        EXPECT_EQ(textOr(app.model().profile, "largeurRouleau"), c.stored) << c.typed;
    }
    app.press("param-message-ticket", "input", {{"valeur", "Merci de votre visite !"}});
    EXPECT_EQ(textOr(app.model().profile, "messageTicket"), "Merci de votre visite !");
    // Submitting the card sends the whole profile, so the save carries both the roll width and the
    // closing line typed before.
    const Step saving = app.press("param-ticket", "submit");
    const Json* command = saving.command("enregistrer_profil");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ((*command)["args"]["profil"]["largeurRouleau"], "58");
    EXPECT_EQ((*command)["args"]["profil"]["messageTicket"], "Merci de votre visite !");
}

// The save names the signed-in user and carries the profile exactly as held in the model. The
// button stays busy until the answer comes, and each outcome then shows its sentence.
TEST(SettingsScreen, SavesTheWholeProfileAndShowsTheOutcome) {
    AppDriver app = readyOnHost();
    app.send(goTo("parametres"));
    app.send(Json{{"type", "profileFieldChanged"}, {"champ", "nomOrganisme"}, {"valeur", ""}});
    const Step saving = app.send(msg("saveIdentity"));
    ASSERT_TRUE(saving.hasEffect("commande"));
    const Json command = *saving.effect("commande");
    EXPECT_EQ(textOr(command, "commande"), "enregistrer_profil");
    EXPECT_EQ(textOr(command["args"], "utilisateur"), "Admin");  // the signed-in account
    EXPECT_EQ(command["args"]["profil"], app.model().profile);  // an empty name is saved as empty
    EXPECT_TRUE(app.shows("btn-sauver-structure"));
    EXPECT_TRUE(app.showsText("aria-busy"));

    // Both answers reuse the contexte of the first command; the second save below is pending again
    // when the failure arrives.
    app.send(answer("profileSaved", true, command["contexte"]));
    EXPECT_TRUE(app.showsText("Identité et préférences documentaires enregistrées."));
    app.send(msg("saveIdentity"));
    app.send(failure("profileSaved", "disque plein", command["contexte"]));
    EXPECT_TRUE(app.showsText("Échec de l'enregistrement : disque plein"));
    app.send(msg("closeSettingsMessage"));
    EXPECT_FALSE(app.shows("message-parametres"));
}

// An image import saves at once and turns the stamp on. A failed read or a non-image data URL is
// refused. Only switch names toggle. Going back to handwriting keeps the image.
TEST(SettingsScreen, ImagesSwitchesAndBackToHandwriting) {
    AppDriver app = readyOnHost();
    app.send(goTo("parametres"));
    const Step imported = app.send(Json{{"type", "profileImageChosen"}, {"cle", "cachetDataUrl"},
                                        {"fichier", {{"dataUrl", "data:image/png;base64,QUJD"}}}});
    EXPECT_TRUE(imported.hasEffect("commande"));
    EXPECT_TRUE(booleanOr(app.model().profile, "apposerCachet", false));
    // The success sentence travels inside the save command's contexte.
    EXPECT_EQ(textOr((*imported.effect("commande"))["contexte"], "message"), "Visuel importé et activé pour vos documents A4.");
    EXPECT_NE(app.html().find("alt=\"Aperçu cachet\""), std::string::npos);

    // A file that could not be read, or is not an image, changes nothing and is not saved.
    for (const Json& chosen : {Json{{"type", "profileImageChosen"}, {"cle", "logoDataUrl"}, {"erreur", "lecture"}},
                               Json{{"type", "profileImageChosen"}, {"cle", "logoDataUrl"}, {"fichier", {{"dataUrl", "data:text/html,x"}}}}}) {
        const Step refused = app.send(chosen);
        EXPECT_FALSE(refused.hasEffect("commande"));
        EXPECT_TRUE(app.showsText("Impossible de charger ce fichier image."));
        EXPECT_FALSE(member(app.model().profile, "logoDataUrl"));
    }

    EXPECT_TRUE(app.send(Json{{"type", "profileSwitchToggled"}, {"interrupteur", "afficherLogo"}, {"valeur", true}}).hasEffect("commande"));
    // nomOrganisme is not a switch, so toggling it emits no save.
    EXPECT_FALSE(app.send(Json{{"type", "profileSwitchToggled"}, {"interrupteur", "nomOrganisme"}, {"valeur", true}}).hasEffect("commande"));

    app.send(msg("backToHandwritten"));
    EXPECT_FALSE(booleanOr(app.model().profile, "apposerCachet", true));
    EXPECT_EQ(textOr(app.model().profile, "cachetDataUrl"), "data:image/png;base64,QUJD");
    app.send(Json{{"type", "profileSwitchToggled"}, {"interrupteur", "apposerCachet"}, {"valeur", true}});
    EXPECT_TRUE(booleanOr(app.model().profile, "apposerCachet", false));  // the stamp comes back without a new import
}

// With the gestionnaire role's rights, saving emits nothing, and navigating to the settings does
// not show their screen.
TEST(SettingsScreen, NoSaveWithoutTheRight) {
    AppDriver app = readyOnHost();
    app.given([](shell::ShellModel& model) { model.rights = permissionsForRole("gestionnaire"); });
    EXPECT_FALSE(app.send(msg("saveIdentity")).hasEffect("commande"));
    app.send(goTo("parametres"));
    EXPECT_FALSE(app.shows("ecran-parametres"));
}

// Opening module3 reads stocks_librairie. The count line is then checked under different records,
// roles and training modes.
TEST(ModuleScreen, ReadsItsTableAndShowsTheCountLine) {
    AppDriver app = readyOnHost();
    const Step opened = app.send(openModule("module3"));
    ASSERT_TRUE(opened.hasEffect("commande"));
    const Json read = *opened.effect("commande");
    EXPECT_EQ(textOr(read, "commande"), "lire_table");
    EXPECT_EQ(textOr(read["args"], "table"), "stocks_librairie");

    const Json example{{"id", "ex-module3-1"}, {"est_exemple", true}, {"est_formation", false}};
    const Json real{{"id", "r1"}, {"est_exemple", false}, {"est_formation", false}};
    const Json training{{"id", "t1"}, {"est_exemple", false}, {"est_formation", true}};
    // Outside training, training records are not counted. Examples alone add "(exemples)". A
    // lecteur gets "· Lecture seule". In training mode, the example is left out and only the
    // training record counts.
    struct Case { Json records; const char* role; bool trainingMode; std::string line; };
    const Case cases[] = {
        {Json::array(), "proprietaire", false, "0 élément"},
        {Json::array({example}), "proprietaire", false, "1 élément (exemples)"},
        {Json::array({example, example, real}), "proprietaire", false, "3 éléments"},
        {Json::array({example, training}), "lecteur", false, "1 élément (exemples) · Lecture seule"},
        {Json::array({example, training}), "proprietaire", true, "1 élément"},
    };
    for (const Case& c : cases) {
        // The training flag is set on both the shell model and the module screen before the
        // answer, so the count is taken under the case's settings.
        app.given([&](shell::ShellModel& model) {
            model.rights = permissionsForRole(c.role);
            model.trainingMode = c.trainingMode;
            model.moduleScreen.training = c.trainingMode;
        });
        app.send(answer("tableLoaded", c.records, read["contexte"]));
        // The line is escaped the way the page escapes its text, then sought alone between two
        // tags.
        EXPECT_NE(app.html().find(">" + ui::escapeHtml(c.line) + "<"), std::string::npos) << c.line;
    }
    app.send(failure("tableLoaded", "disque illisible", read["contexte"]));
    EXPECT_TRUE(app.showsText("Lecture des enregistrements impossible : disque illisible"));
}
