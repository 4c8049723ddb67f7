/*
 * Drives the settings screen's encrypted backup dialog through AppDriver and checks what each
 * press and host answer shows, and which commands and effects it emits. Every test starts from
 * onSettings, so the dialog is always reached from the settings screen of a ready host. Export and
 * restore share one dialog and one passphrase field. Each test keeps the order the screen needs:
 * open, type, submit, then answer with the reply type the host sends. The last test adds the
 * progress timer a restore starts, its out-of-turn queries, and how the restore's answer stops it.
 */
#include <gtest/gtest.h>

#include "tests/app/app_driver.h"

using namespace kaldeo;
using namespace kaldeo::testing;

namespace {

// Each test gets its own driver already sent to the settings screen, so no dialog state carries
// over between tests.
AppDriver onSettings() {
    AppDriver app = readyOnHost();
    app.send(goTo("parametres"));
    return app;
}

// Payload of an input event on the passphrase field: the typed text under valeur.
Json phrase(const std::string& text) { return Json{{"valeur", text}}; }

}  // namespace

TEST(BackupDialog, ExportAsksForSixCharactersThenSaysWhereTheFileWent) {
    AppDriver app = onSettings();
    app.press("btn-exporter-sauvegarde");
    ASSERT_TRUE(app.shows("modal-sauvegarde"));
    EXPECT_TRUE(app.showsText("Exporter une sauvegarde chiffrée"));
    EXPECT_TRUE(app.showsText("Chiffrement local AES-256-GCM (PBKDF2 600 000 itérations). Conservez soigneusement cette phrase secrète."));

    // "cinq5" has five characters, one short of the minimum, so the submit below must not produce
    // an export command.
    app.press("input-phrase-sauvegarde", "input", phrase("cinq5"));
    EXPECT_FALSE(app.press("modal-sauvegarde", "submit").command("exporter_sauvegarde"));
    EXPECT_TRUE(app.showsText("La phrase secrète doit contenir au moins 6 caractères."));
    app.press("input-phrase-sauvegarde", "input", phrase("éléphant"));
    EXPECT_FALSE(app.showsText("La phrase secrète doit contenir au moins 6 caractères."));  // typing clears the error

    // Only a submit with a long enough phrase yields the export command, carrying the phrase
    // exactly as typed.
    const Step sent = app.press("modal-sauvegarde", "submit");
    const Json* command = sent.command("exporter_sauvegarde");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ((*command)["args"]["phrase"], "éléphant");
    EXPECT_EQ((*command)["args"]["dossierApp"], "KALDEO Librairie Papeterie Pro");
    // From this submit on, the dialog stays pending until a backupExported answer arrives.
    EXPECT_TRUE(app.showsText("Chiffrement en cours…"));
    EXPECT_FALSE(app.press("modal-sauvegarde", "submit").command("exporter_sauvegarde"));  // one export at a time

    // A failure keeps the dialog open with its message; a saving failure closes it.
    app.send(Json{{"type", "backupExported"}, {"reponse", {{"ok", false}, {"erreur", "Source aléatoire indisponible."}}}});
    // A failed answer leaves the pending state, which is why the next submit is accepted.
    EXPECT_TRUE(app.shows("modal-sauvegarde"));
    EXPECT_TRUE(app.showsText("Source aléatoire indisponible."));
    // Resubmitting puts the dialog back in its pending state, ready for the success answer below.
    app.press("modal-sauvegarde", "submit");
    app.send(answer("backupExported", Json{{"ok", true}, {"message", "Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : /docs/f.json"}}));
    // Success closes the dialog and shows the host's own message, folder path included.
    EXPECT_FALSE(app.shows("modal-sauvegarde"));
    EXPECT_TRUE(app.showsText("Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : /docs/f.json"));
}

TEST(BackupDialog, RestoreSendsTheHeldFileAndReplacesTheProfileAndCounts) {
    AppDriver app = onSettings();
    app.press("btn-restaurer-sauvegarde", "held-file");  // no file chosen: nothing opens
    EXPECT_FALSE(app.shows("modal-sauvegarde"));
    // With a file held, the dialog opens in its restore form, with a restore title and button.
    app.press("btn-restaurer-sauvegarde", "held-file", Json{{"fichier", {{"nom", "lbr-sauvegarde-1.kaldeo.json"}, {"taille", 1200}}}});
    ASSERT_TRUE(app.shows("modal-sauvegarde"));
    EXPECT_TRUE(app.showsText("Restaurer une sauvegarde chiffrée"));
    EXPECT_TRUE(app.showsText("Déchiffrer et restaurer"));

    app.press("input-phrase-sauvegarde", "input", phrase("mauvaise"));
    const Step sent = app.press("modal-sauvegarde", "submit");
    const Json* command = sent.command("restaurer_sauvegarde");
    ASSERT_NE(command, nullptr);
    // The file's bytes are not in the command: contenu only flags that the host keeps the held
    // file.
    EXPECT_EQ((*command)["args"]["contenu"], (Json{{"fichierRetenu", true}}));
    EXPECT_EQ((*command)["args"]["utilisateur"], "Admin");
    // A wrong phrase comes back as an ordinary failure: the dialog stays open with the host's
    // reason.
    app.send(Json{{"type", "backupRestored"}, {"reponse", {{"ok", false}, {"erreur", "Phrase secrète incorrecte ou fichier de sauvegarde invalide."}}}});
    EXPECT_TRUE(app.shows("modal-sauvegarde"));
    EXPECT_TRUE(app.showsText("Phrase secrète incorrecte ou fichier de sauvegarde invalide."));

    app.press("input-phrase-sauvegarde", "input", phrase("la bonne phrase"));
    app.press("modal-sauvegarde", "submit");
    // 5 tables and 12 rows become "5 module(s), 12 fiche(s)"; structure replaces the stored
    // profile.
    const Step restored = app.send(answer("backupRestored", Json{{"tablesRestaurees", 5}, {"lignesRestaurees", 12},
                                                                 {"structure", {{"nomOrganisme", "Librairie du Fleuve"}}}}));
    EXPECT_FALSE(app.shows("modal-sauvegarde"));
    EXPECT_TRUE(app.showsText("Sauvegarde restaurée : 5 module(s), 12 fiche(s)."));
    EXPECT_EQ(app.model().profile["nomOrganisme"], "Librairie du Fleuve");
    // Success also drops the held file and issues a fresh compter_enregistrements query.
    EXPECT_TRUE(restored.hasEffect("oublierFichier"));
    EXPECT_NE(restored.command("compter_enregistrements"), nullptr);
}

TEST(BackupDialog, OnlyThoseWhoManageTheSettingsAreOfferedBackups) {
    AppDriver app = onSettings();
    EXPECT_TRUE(app.shows("btn-exporter-sauvegarde"));
    // Only the rights change; the screen stays on settings, so the buttons vanish without
    // navigating.
    app.given([](shell::ShellModel& m) { m.rights = permissionsForRole("operateur"); });
    EXPECT_FALSE(app.shows("btn-exporter-sauvegarde"));
    EXPECT_FALSE(app.shows("btn-restaurer-sauvegarde"));
    // Sent directly, as a stale button might, the open message is still refused, so the check is
    // not only in the view.
    app.send(msg("openBackupExport"));
    EXPECT_FALSE(app.shows("modal-sauvegarde"));
}

// While the host restores, the screen asks it every half second, out of turn, how far it has got
// and shows it over the dialog from the first answer on; the restore's answer ends both.
TEST(BackupDialog, ALongRestoreShowsHowFarTheHostHasGot) {
    AppDriver app = onSettings();
    app.press("btn-restaurer-sauvegarde", "held-file", Json{{"fichier", {{"nom", "lbr-sauvegarde-1.kaldeo.json"}, {"taille", 1200}}}});
    app.press("input-phrase-sauvegarde", "input", phrase("la bonne phrase"));
    const Step sent = app.press("modal-sauvegarde", "submit");
    ASSERT_NE(sent.command("restaurer_sauvegarde"), nullptr);
    // The submit both sends the restore and starts a 500 ms timer; retour names the message each
    // tick comes back as.
    const Json* timer = sent.effect("minuteur");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ((*timer)["intervalle"], 500);
    EXPECT_FALSE(app.shows("progression-operation"));  // a restore over within half a second shows no box

    // Replaying the timer's retour message is one tick, and it yields one progress query flagged
    // horsTour.
    const Step tick = app.send(Json{{"type", (*timer)["retour"]}});
    const Json* query = tick.command("progression_operation");
    ASSERT_NE(query, nullptr);
    EXPECT_EQ((*query)["horsTour"], true);
    // Even an answer saying nothing is running yet opens the box, with only the generic title.
    app.send(Json{{"type", (*query)["retour"]}, {"reponse", {{"ok", true}, {"resultat", {{"enCours", false}}}}}});
    EXPECT_TRUE(app.showsText("Restauration de la sauvegarde…"));
    EXPECT_FALSE(app.shows("progression-operation-etape"));  // the file is still on its way to the host
    // 12000 of 50000 is 0.24, shown as 24 %, with both counts grouped by thousands.
    app.send(Json{{"type", (*query)["retour"]}, {"reponse", {{"ok", true}, {"resultat", {{"enCours", true}, {"etape", "Écriture des fiches"}, {"fait", 12000}, {"total", 50000}}}}}});
    EXPECT_TRUE(app.showsText("Écriture des fiches : 12 000 / 50 000 (24 %)"));
    EXPECT_TRUE(app.shows("modal-sauvegarde"));

    // A failed restore ends it as well as a successful one; the next attempt starts it again.
    const Step failed = app.send(Json{{"type", "backupRestored"}, {"reponse", {{"ok", false}, {"erreur", "x"}}}});
    // An interval of 0 is the effect that stops the timer.
    ASSERT_NE(failed.effect("minuteur"), nullptr);
    EXPECT_EQ((*failed.effect("minuteur"))["intervalle"], 0);
    EXPECT_FALSE(app.shows("progression-operation"));
    // A tick arriving after the stop sends no query.
    EXPECT_EQ(app.send(Json{{"type", (*timer)["retour"]}}).command("progression_operation"), nullptr);
    // Resubmitting restarts the timer, yet the box stays hidden until a progress answer comes
    // back.
    EXPECT_NE(app.press("modal-sauvegarde", "submit").effect("minuteur"), nullptr);
    EXPECT_FALSE(app.shows("progression-operation"));
}
