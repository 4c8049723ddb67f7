/*
 * Checks a module's CSV export and import through AppDriver on module1's examples. Export builds a
 * saveLocalFile bridge call whose base64 content holds only the listed rows. On the principal,
 * import sends the chosen file unread to the host with importer_csv. A page-read file is parsed
 * into records sent with importer_enregistrements. Reader rights and the phone tools toggle are
 * checked last.
 */
#include <gtest/gtest.h>

#include "core/base64.h"
#include "core/csv.h"
#include "core/iso_time.h"
#include "core/text_fold.h"
#include "tests/app/module_test_support.h"

using namespace kaldeo;
using namespace kaldeo::testing;

namespace {

// Time fields merged into messages that need them; the file names below take their date,
// 01-12-2026, from this instant.
const Json december{{"instant", *parseIsoTimestamp("2026-12-01T09:30:00.000Z")}, {"decalage", 60}};

// A chosen file as the page reports it after reading it: a name and its text.
Json chosenFile(const std::string& text) { return Json{{"fichier", {{"nom", "livres.csv"}, {"texte", text}}}}; }

// Semicolon-separated rows with CRLF endings and no final newline. "1 500" uses a space as the
// thousands separator, "150,5" is quoted with a decimal comma, and the second row has no code.
const std::string twoBooks =
    "Code article / ISBN;Titre livre / Fourniture;Prix achat;Prix vente\r\n"
    "ART-7;Atlas;1 500;2 000\r\n"
    ";Règle 30 cm;100;\"150,5\"";

}  // namespace

TEST(ModuleCsv, ExportSavesTheListedRecordsAndSaysWhereTheFileWent) {
    AppDriver app = onModule("module1", examplesOf("module1"));
    // The search must keep some rows but not all, so the export's row count proves it follows the
    // list and not the whole table.
    app.send(Json{{"type", "searchChanged"}, {"valeur", "manuel"}});
    const std::size_t listed = app.model().moduleScreen.visible.size();
    ASSERT_GT(listed, 0u);
    ASSERT_LT(listed, examplesOf("module1").size());

    const Step saving = app.press("csv-export-module1", "click", december);
    const Json* call = saving.effect("pont");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ((*call)["operation"], "saveLocalFile");
    EXPECT_EQ((*call)["args"]["nomFichier"], "module1-01-12-2026.csv");
    EXPECT_EQ((*call)["args"]["mimeType"], "text/csv;charset=utf-8");
    EXPECT_EQ((*call)["args"]["ouvrirApres"], false);
    // The content is base64 of the CSV text: one header row, then one row per listed record.
    const std::vector<CsvRecord> file = readCsv(decodeBase64(textOr((*call)["args"], "contenuBase64")).value()).value();
    ASSERT_EQ(file.size(), listed + 1);
    EXPECT_EQ(file[0][0], "Code article / ISBN");
    // Column 1 is the title, compared in lower case against the search term.
    for (std::size_t i = 1; i < file.size(); ++i) EXPECT_NE(toLowerCase(file[i][1]).find("manuel"), std::string::npos) << file[i][1];

    // The answer mirrors a bridge outcome. The shown message joins the row count with the save
    // result's text for the Desktop path.
    app.send(Json{{"type", "csvSaved"}, {"environnement", "bureau"}, {"ok", true}, {"valeur", "/docs/KALDEO/module1-01-12-2026.csv"},
                  {"contexte", (*call)["contexte"]}});
    EXPECT_TRUE(app.showsText(std::to_string(listed) + " ligne(s) CSV exportée(s). Fichier enregistré dans : /docs/KALDEO/module1-01-12-2026.csv"));

    // Nothing listed: the button is disabled and the message does nothing.
    app.send(Json{{"type", "searchChanged"}, {"valeur", "introuvable"}});
    EXPECT_NE(app.html().find("data-testid=\"csv-export-module1\" disabled"), std::string::npos);
    // With no row listed, exportCsv yields no bridge call.
    EXPECT_FALSE(app.send(Json{{"type", "exportCsv"}}).hasEffect("pont"));
}

TEST(ModuleCsv, OnThePrincipalTheChosenFileGoesUnreadToTheHostWhichWritesItsRecords) {
    AppDriver app = onModule("module1", examplesOf("module1"));
    // Pressing with no file held only asks the page to forget the file.
    EXPECT_TRUE(app.press("csv-import-module1", "held-file", december).hasEffect("oublierFichier"));  // no file chosen
    Json held{{"fichier", {{"nom", "livres.csv"}, {"taille", 120}}}};
    held.update(december);
    const Step importing = app.press("csv-import-module1", "held-file", held);
    const Json* command = importing.command("importer_csv");
    ASSERT_NE(command, nullptr);
    // contenu only flags that a file is held: the file's text never enters the message, and the
    // host reads it itself.
    EXPECT_EQ((*command)["args"], (Json{{"table", "catalogue_librairie"}, {"contenu", {{"fichierRetenu", true}}},
                                        {"utilisateur", app.model().actingUser}, {"formation", false},
                                        {"instant", december["instant"]}, {"decalage", 60}}));
    EXPECT_TRUE(app.showsText("Import du fichier CSV en cours…"));
    EXPECT_NE(app.html().find("aria-busy=\"true\""), std::string::npos);
    // While an import is pending a second press sends no command.
    EXPECT_EQ(app.press("csv-import-module1", "held-file", held).command("importer_csv"), nullptr);  // one import at a time

    // On success the table and the counts are read again and the held file is forgotten.
    const Step done = app.send(answer("csvImported", 2, (*command)["contexte"]));
    EXPECT_TRUE(app.showsText("2 ligne(s) importée(s) depuis le fichier CSV."));
    EXPECT_NE(done.command("lire_table"), nullptr);
    EXPECT_NE(done.command("compter_enregistrements"), nullptr);
    EXPECT_TRUE(done.hasEffect("oublierFichier"));

    // The host's refusal of the file is shown as it says it.
    const std::string refusal =
        "Import refusé : le guillemet ouvert à la ligne 4 du fichier CSV n'est jamais refermé. Aucune ligne n'a été importée.";
    const Step retried = app.press("csv-import-module1", "held-file", held);
    const Json* again = retried.command("importer_csv");
    ASSERT_NE(again, nullptr);
    app.send(Json{{"type", "csvImported"}, {"contexte", (*again)["contexte"]}, {"reponse", {{"ok", false}, {"erreur", refusal}}}});
    EXPECT_TRUE(app.showsText(refusal));
}

// What a secondary device does, whose page reads the chosen file itself: the records it describes
// go to the record source together (here the principal's own, which is what the test driver runs).
TEST(ModuleCsv, AFileReadInThePageIsTurnedIntoRecordsSentTogether) {
    AppDriver app = onModule("module1", examplesOf("module1"));
    // Sends the file as a csvChosen message carrying the December time.
    const auto choose = [&app](Json file) {
        file["type"] = "csvChosen";
        file.update(december);
        return app.send(file);
    };
    const auto says = [&app](const std::string& text) { return app.model().moduleScreen.message.text == text; };
    const Step importing = choose(chosenFile(twoBooks));
    const Json* request = importing.command("importer_enregistrements");
    ASSERT_NE(request, nullptr);
    const Json& records = (*request)["args"]["enregistrements"];
    ASSERT_EQ(records.size(), 2u);
    // "1 500" reads as 1500, "150,5" as 150.5, and the empty code is filled with a generated one
    // starting "ART-2026-".
    EXPECT_EQ(records[0]["prix_achat"], 1500);
    EXPECT_EQ(records[1]["prix_unitaire"], 150.5);
    EXPECT_EQ(textOr(records[1], "code_article").substr(0, 9), "ART-2026-");
    EXPECT_TRUE(says("Import de 2 ligne(s) en cours…"));
    app.send(answer("csvImported", 2, (*request)["contexte"]));
    EXPECT_TRUE(says("2 ligne(s) importée(s) depuis le fichier CSV."));

    // What goes wrong is said in the information line, and nothing is sent.
    const std::pair<Json, const char*> failures[] = {
        {Json{{"erreur", "lecture"}}, "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes."},
        {chosenFile("Code article / ISBN;Prix achat\r\n"), "Le fichier CSV ne contient aucune donnée à importer."},
        {chosenFile(""), "Le fichier CSV ne contient aucune donnée à importer."},
        {chosenFile(twoBooks + "\r\nART-8;\"Atlas\r\nART-9;Règle"),
         "Import refusé : le guillemet ouvert à la ligne 4 du fichier CSV n'est jamais refermé. Aucune ligne n'a été importée."},
    };
    for (const auto& [file, text] : failures) {
        EXPECT_EQ(choose(file).command("importer_enregistrements"), nullptr) << text;
        EXPECT_TRUE(says(text)) << text;
    }
    const Step retried = choose(chosenFile(twoBooks));
    const Json* again = retried.command("importer_enregistrements");
    ASSERT_NE(again, nullptr);
    // A host failure on this path shows the generic read message, not the host's error text.
    app.send(Json{{"type", "csvImported"}, {"contexte", (*again)["contexte"]}, {"reponse", {{"ok", false}, {"erreur", "hôte injoignable"}}}});
    EXPECT_TRUE(says("Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes."));
}

TEST(ModuleCsv, AReaderExportsButCannotImport) {
    AppDriver app = onModule("module1", examplesOf("module1"));
    // With reader rights the import button is hidden and a csvChosen message is refused in update
    // with its own message.
    app.given([](shell::ShellModel& m) { m.rights = permissionsForRole("lecteur"); });
    EXPECT_FALSE(app.shows("csv-import-module1"));
    EXPECT_TRUE(app.shows("csv-export-module1"));
    EXPECT_EQ(app.send(Json{{"type", "csvChosen"}, {"fichier", {{"texte", twoBooks}}}}).command("importer_enregistrements"), nullptr);
    EXPECT_TRUE(app.showsText("Rôle Lecteur : import CSV refusé."));
}

TEST(ModuleCsv, OnAPhoneTheToolsFoldBehindTheirToggleAndBackClosesThem) {
    // At phone width the tools fold behind a toggle. Back closes the open tools before leaving the
    // screen.
    AppDriver app = onModule("module1", examplesOf("module1"), 390);
    EXPECT_NE(app.html().find("class=\"outils-liste\""), std::string::npos);
    app.press("outils-module1");
    EXPECT_NE(app.html().find("class=\"outils-liste ouvert\""), std::string::npos);
    EXPECT_NE(app.html().find("aria-expanded=\"true\""), std::string::npos);
    app.send(msg("back"));
    EXPECT_NE(app.html().find("class=\"outils-liste\""), std::string::npos);
    EXPECT_TRUE(app.shows("ecran-module"));  // the back press closed the tools, not the screen
}
