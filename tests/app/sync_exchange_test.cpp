/*
 * Drives the team screen's sync package exchange through the app driver: each press yields bridge
 * commands or effects, and the host's answers are sent back as messages whose result is read from
 * the model and the rendered page. Exports report the saved file; imports report counts and open a
 * conflict dialog settled one conflict at a time, each resolution needing the host's answer before
 * the next. The helpers build one sale seen in two versions with different clients, and a team
 * screen opened on a ready host.
 */
#include <gtest/gtest.h>

#include "tests/app/app_driver.h"

using namespace kaldeo;
using namespace kaldeo::testing;

namespace {

// The client name doubles as op_uuid, so the two sides also differ in metadata the dialog must
// keep out of view.
Json sale(const char* client, int version) {
    return Json{{"id", "vente-0123456789abcdef"}, {"nom_client", client}, {"quantite", 2}, {"version_enregistrement", version},
                {"op_uuid", client}, {"modifie_le", "2026-12-01T08:00:00.000Z"}};
}

// Both sides share table, id and version 2 and differ only in client and op_uuid; source paquet
// marks a conflict coming from a package file.
Json conflict(const char* localClient, const char* distantClient) {
    return Json{{"table", "ventes_librairie"}, {"id", "vente-0123456789abcdef"}, {"local", sale(localClient, 2)},
                {"distant", sale(distantClient, 2)}, {"source", "paquet"}};
}

AppDriver onTeam() {
    AppDriver app = readyOnHost();
    app.send(goTo("equipe"));
    return app;
}

}  // namespace

TEST(SyncExchange, ExportAndImportReportOnTheTeamScreen) {
    AppDriver app = onTeam();
    const Step exporting = app.press("btn-exporter-paquet-sync");
    ASSERT_NE(exporting.command("exporter_paquet_sync"), nullptr);
    EXPECT_EQ((*exporting.command("exporter_paquet_sync"))["args"]["dossierApp"], "KALDEO Librairie Papeterie Pro");
    app.send(answer("syncPackageExported", Json{{"ok", true}, {"suppressions", 2},
                                                 {"message", "Paquet de synchronisation exporté (incluant 2 suppression(s)). Fichier enregistré dans : /d/sync-lbr-1.json"}}));
    EXPECT_TRUE(app.showsText("Paquet de synchronisation exporté (incluant 2 suppression(s)). Fichier enregistré dans : /d/sync-lbr-1.json"));
    // A second export hides the first one's file until its own answer names the new file.
    app.press("btn-exporter-paquet-sync");
    EXPECT_TRUE(app.showsText("Export du paquet de synchronisation en cours…"));
    EXPECT_FALSE(app.showsText("sync-lbr-1.json"));

    // The press then yields oublierFichier to drop the held file reference.
    EXPECT_TRUE(app.press("btn-importer-paquet-sync", "held-file").hasEffect("oublierFichier"));  // no file chosen
    const Step importing = app.press("btn-importer-paquet-sync", "held-file", Json{{"fichier", {{"nom", "sync-lbr-1.json"}}}});
    const Json* command = importing.command("importer_paquet_sync");
    ASSERT_NE(command, nullptr);
    // The command carries no file text, only the marker that a file is held.
    EXPECT_EQ((*command)["args"]["contenu"], (Json{{"fichierRetenu", true}}));
    const Step imported = app.send(answer("syncPackageImported", Json{{"ajoutes", 3}, {"remplaces", 1}, {"supprimes", 1},
                                                                      {"conflits", Json::array({conflict("Awa", "Awa D."), conflict("Omar", "Omar K.")})}}));
    // 3 added, 1 replaced, 1 deleted and the two conflicts are summed up in one message.
    EXPECT_TRUE(app.showsText("Synchronisation : 3 ajouté(s), 1 mis à jour, 1 supprimé(s), 2 conflit(s) à arbitrer."));
    EXPECT_TRUE(imported.hasEffect("oublierFichier"));
    // The import also drops the file and asks for the record counts again.
    EXPECT_NE(imported.command("compter_enregistrements"), nullptr);
    EXPECT_TRUE(app.shows("modal-conflits-sync"));
    EXPECT_TRUE(app.showsText("Conflit de synchronisation (2 restants)"));

    // A refused package shows the host's error text as is.
    app.press("btn-importer-paquet-sync", "held-file", Json{{"fichier", {{"nom", "abimé.json"}}}});
    app.send(Json{{"type", "syncPackageImported"}, {"reponse", {{"ok", false}, {"erreur", "Fichier de synchronisation invalide."}}}});
    EXPECT_TRUE(app.showsText("Fichier de synchronisation invalide."));
}

TEST(SyncExchange, TheDialogComparesTheFieldsAndSettlesOneConflictAtATime) {
    AppDriver app = onTeam();
    app.press("btn-importer-paquet-sync", "held-file", Json{{"fichier", {{"nom", "p.json"}}}});
    app.send(answer("syncPackageImported", Json{{"ajoutes", 0}, {"remplaces", 0}, {"supprimes", 0},
                                                 {"conflits", Json::array({conflict("Awa", "Awa D."), conflict("Omar", "Omar K.")})}}));
    const std::string html = app.html();
    // The record id is cut to its first twelve characters in the heading, and to ten in the
    // resolution message below.
    EXPECT_TRUE(app.showsText("Module : Ventes comptoir, listes scolaires et commandes bureau · Fiche vente-012345 · "));
    EXPECT_TRUE(app.showsText("Conflit paquet local (.json)"));
    EXPECT_TRUE(app.showsText("Ma version locale (v2)"));
    EXPECT_TRUE(app.showsText("Version distante / Maître (v2)"));
    // The differing client row is marked difference and labelled with the field's display name.
    EXPECT_NE(html.find("<tr class=\"difference\"><th scope=\"row\">Client / Famille / Bureau"), std::string::npos) << html;
    EXPECT_EQ(html.find("op_uuid"), std::string::npos);  // metadata stays out of the comparison

    const Step resolving = app.press("conflit-garder-local");
    const Json* command = resolving.command("resoudre_conflit_sync");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ((*command)["args"]["choix"], "local");
    EXPECT_EQ((*command)["args"]["local"]["nom_client"], "Awa");
    EXPECT_EQ((*command)["args"]["utilisateur"], "Admin");
    // While the first resolution awaits its answer, another choice sends nothing.
    EXPECT_EQ(app.press("conflit-prendre-distant").command("resoudre_conflit_sync"), nullptr);  // one resolution at a time
    // The answer is returned with the command's own contexte, tying it to the pending resolution.
    const Step resolved = app.send(answer("conflictResolved", Json{{"version", 3}}, (*command)["contexte"]));
    EXPECT_TRUE(app.showsText("Conflit résolu sur vente-0123 (version locale conservée)."));
    EXPECT_TRUE(app.showsText("Conflit de synchronisation (1 restant)"));
    EXPECT_NE(resolved.command("compter_enregistrements"), nullptr);

    // "Reporter", like the back action, drops what remains.
    app.press("conflit-reporter");
    EXPECT_FALSE(app.shows("modal-conflits-sync"));
}

TEST(SyncExchange, OnlyTeamManagersAreOfferedPackages) {
    AppDriver app = onTeam();
    EXPECT_TRUE(app.shows("carte-paquets-sync"));
    // Operator rights hide the export button, and even a direct exportSyncPackage message issues
    // no command.
    app.given([](shell::ShellModel& m) { m.rights = permissionsForRole("operateur"); });
    EXPECT_FALSE(app.shows("btn-exporter-paquet-sync"));
    EXPECT_EQ(app.send(msg("exportSyncPackage")).command("exporter_paquet_sync"), nullptr);
}
