// The counter screen on the principal, driven as the runtime would: the catalogue read, the
// scanner's keys then Enter, the basket and the ticket handed to the store.
#include <set>

#include <gtest/gtest.h>

#include "tests/app/app_driver.h"

namespace kaldeo::testing {
namespace {

// prix_unitaire is in whole FCFA, as the totals below show. The two notebooks share the word
// Cahier and are listed 200 before 100, so the choice order checked below cannot come from input
// order.
const Json catalogue = Json::array({
    {{"id", "a1"}, {"code_article", "9782070360024"}, {"designation", "L'Étranger (poche)"}, {"prix_unitaire", 3500}},
    {{"id", "a2"}, {"code_article", "CAH-200"}, {"designation", "Cahier 200 pages"}, {"prix_unitaire", 700}},
    {{"id", "a3"}, {"code_article", "CAH-100"}, {"designation", "Cahier 100 pages"}, {"prix_unitaire", 450}},
});

// The owner on the desktop host, on the counter screen with the catalogue read; `profile` is the
// organisation profile as stored, none by default.
AppDriver atTheCounter(const std::string& role = "proprietaire", const Json& profile = nullptr) {
    // Start flags for a native host with a fixed window size; aleatoire is a fixed 64-character
    // value.
    AppDriver app(Json{{"hoteNatif", true},
                       {"origine", "http://127.0.0.1:4000"},
                       {"aleatoire", std::string(64, 'b')},
                       {"fenetre", {{"largeur", 1280}, {"hauteur", 800}, {"hauteurVisible", 800}}}});
    // The stock owner account with only its role swapped, so every role is tested under the same
    // user name.
    Json account = ownerAccount();
    account["role"] = role;
    // Start-up answers go in this order: LAN status (here a failure), stored profile, accounts,
    // then the unlock.
    app.send(Json{{"type", "lanStatusRead"}, {"environnement", "bureau"}, {"ok", false}, {"erreur", "x"}});
    // A missing profile is sent as a null answer; a present one travels under valeur.
    app.send(answer("profileLoaded", profile.is_null() ? Json(nullptr) : Json{{"valeur", profile}}));
    app.send(answer("accountsRead", Json::array({account})));
    app.send(answer("unlockAnswered", account));
    // A lecteur cannot reach the counter, so pressing nav-caisse would give no catalogue read and
    // fail the checks below.
    if (role == "lecteur") return app;
    const Step opened = app.press("nav-caisse");
    // Opening the counter reads the catalogue table and focuses a field, ready for the first scan.
    const Json* read = opened.command("lire_table");
    EXPECT_NE(read, nullptr);
    if (read) {
        EXPECT_EQ((*read)["args"]["table"], "catalogue_librairie");
    }
    EXPECT_NE(opened.effect("focaliser"), nullptr);
    // The catalogue rows go as raw JSON text beside an answer with no value.
    app.send(answer("counterCatalogueRead", nullptr), dumpJson(catalogue));
    return app;
}

// What a scanner does: the code typed into the field, then Enter.
Step scan(AppDriver& app, const std::string& code) {
    // Only the submit's step is returned, since that is where a scan's commands and effects
    // appear.
    app.press("caisse-scan", "input", {{"valeur", code}});
    return app.press("caisse-formulaire-scan", "submit");
}

}  // namespace

TEST(Counter, ScannedCodesFillTheBasketAndAWrongCheckDigitIsRefused) {
    AppDriver app = atTheCounter();
    // An exact code match adds a line straight away, with quantity 1.
    scan(app, "9782070360024");
    ASSERT_EQ(app.model().counter.basket.lines.size(), 1u);
    EXPECT_TRUE(app.showsText("L'Étranger (poche)"));
    EXPECT_EQ(app.model().counter.scanText, "");  // ready for the next article
    // After the 978 prefix this ISBN-10 keeps the nine digits 207036002.
    // 2·10+0·9+7·8+0·7+3·6+6·5+0·4+0·3+2·2 = 128, 128 mod 11 = 7, and 11 − 7 gives its check digit
    // 4.
    scan(app, "2070360024");                        // its ISBN-10: the same line, one more
    EXPECT_EQ(app.model().counter.basket.lines.at(0).quantite, 2);

    // EAN-13 weights the first twelve digits 1,3,1,3…: 9+21+8+6+0+21+0+9+6+0+0+6 = 86, so the
    // check digit is 10 − 6 = 4 and the final 5 is refused.
    scan(app, "9782070360025");
    EXPECT_TRUE(app.showsText("Code-barres invalide : le chiffre de contrôle devrait être 4. Scannez à nouveau ou saisissez le code."));
    EXPECT_EQ(app.model().counter.basket.lines.size(), 1u);
    EXPECT_EQ(app.model().counter.scanText, "");  // the next scan starts on an empty field

    // Words of designations offer the articles, in French order, to choose from.
    scan(app, "cahier");
    // A button's number is not its place on screen: choix-2 picks CAH-100 although Cahier 100
    // pages is listed first.
    ASSERT_TRUE(app.shows("caisse-choix-2"));
    EXPECT_LT(app.html().find("Cahier 100 pages"), app.html().find("Cahier 200 pages"));
    app.press("caisse-choix-2");
    EXPECT_EQ(app.model().counter.basket.lines.at(1).codeArticle, "CAH-100");
    // Choosing an article closes the whole choice list, not just the chosen entry.
    EXPECT_FALSE(app.shows("caisse-choix-1"));

    scan(app, "stylo rouge");
    // A text matching no designation leaves the basket as it was and quotes the words back.
    EXPECT_TRUE(app.showsText("Aucun article ne correspond à « stylo rouge »."));
    EXPECT_EQ(app.model().counter.basket.lines.size(), 2u);
}

TEST(Counter, QuantitiesPricesAndPaymentGiveChangeOrWhatRemains) {
    AppDriver app = atTheCounter();
    scan(app, "CAH-200");
    scan(app, "CAH-100");
    // caisse-plus-0 raises the CAH-200 line to 2; the second line is then set to 4 at 500 instead
    // of 700.
    app.press("caisse-plus-0");
    app.press("caisse-quantite-1", "change", {{"valeur", "4"}});
    app.press("caisse-prix-1", "change", {{"valeur", "500"}});
    // With nothing received yet, no remaining-amount row is rendered.
    EXPECT_EQ(app.html().find("caisse-reste"), std::string::npos);
    EXPECT_TRUE(app.showsText("3 400 FCFA"));  // 2 × 700 + 4 × 500

    // 5000 received against 3400 gives 1600 change.
    app.press("caisse-montant_recu", "input", {{"valeur", "5000"}});
    EXPECT_TRUE(app.html().find(R"(data-testid="caisse-monnaie">1 600 FCFA<)") != std::string::npos) << app.html();
    // 3000 is 400 short of 3400, so the ticket shows what remains and a deposit status instead of
    // change.
    app.press("caisse-montant_recu", "input", {{"valeur", "3000"}});
    EXPECT_NE(app.html().find(R"(data-testid="caisse-reste">400 FCFA<)"), std::string::npos);
    EXPECT_NE(app.html().find(R"(data-testid="caisse-statut">Acompte versé<)"), std::string::npos);

    // Quantity 2 drops to 1; the next press removes the line instead of reaching 0, leaving the
    // CAH-100 line alone.
    app.press("caisse-moins-0");
    app.press("caisse-moins-0");  // below one: the line goes
    ASSERT_EQ(app.model().counter.basket.lines.size(), 1u);
    app.press("caisse-retirer-0");
    EXPECT_TRUE(app.shows("caisse-panier-vide"));
    const std::string& html = app.html();
    // The validate button's own tag is cut out, from the '<' before its testid to the next '>', so
    // "disabled" is looked for on that element only.
    const std::size_t at = html.find(R"(data-testid="caisse-valider")");
    ASSERT_NE(at, std::string::npos);
    const std::size_t start = html.rfind('<', at);
    EXPECT_NE(html.substr(start, html.find('>', at) - start).find("disabled"), std::string::npos);  // nothing to validate
}

TEST(Counter, ValidationHandsTheWholeTicketToTheStoreAndKeepsTheBasketWhenRefused) {
    AppDriver app = atTheCounter();
    scan(app, "9782070360024");
    scan(app, "CAH-200");
    // The second CAH-200 scan merges into its line, so three scans make two ticket lines.
    scan(app, "CAH-200");
    app.press("caisse-nom_client", "input", {{"valeur", "Famille Mbemba"}});
    app.press("caisse-mode_paiement", "change", {{"valeur", "Wave"}});

    const Step sent = app.press("caisse-valider", "click", {{"instant", 1'789'000'123'456}, {"decalage", 60}});
    const Json* command = sent.command("enregistrer_ticket");
    ASSERT_NE(command, nullptr);
    const Json& args = (*command)["args"];
    EXPECT_EQ(args["utilisateur"], "Admin");
    const Json& lines = args["ticket"]["lignes"];
    ASSERT_EQ(lines.size(), 2u);
    // Every line shares the ticket's invoice number and header fields but has its own id; the set
    // counts distinct ids.
    std::set<std::string> ids;
    for (const Json& line : lines) {
        EXPECT_EQ(line["numero_facture"], lines[0]["numero_facture"]);
        EXPECT_EQ(line["nom_client"], "Famille Mbemba");
        EXPECT_EQ(line["mode_paiement"], "Wave");
        EXPECT_EQ(line["statut"], "Payée & Retirée");
        ids.insert(textOr(line, "id"));
    }
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(lines[1]["quantite"], 2);
    // op_uuid must be present and non-empty; its value is not checked.
    EXPECT_FALSE(textOr(args["ticket"], "op_uuid").empty());
    EXPECT_TRUE(app.showsText("Enregistrement du ticket…"));
    // While the write is pending, a second validation sends nothing, whatever its instant.
    EXPECT_EQ(app.press("caisse-valider", "click", {{"instant", 1'789'000'123'999}}).command("enregistrer_ticket"), nullptr);

    // Refused: the basket stays whole, with the reason.
    const Json context = (*command)["contexte"];
    // The failure echoes the command's contexte, so the screen can tie it to this ticket.
    app.send(failure("counterTicketWritten", "Article introuvable dans le catalogue : CAH-200.", context));
    EXPECT_TRUE(app.showsText("Article introuvable dans le catalogue : CAH-200."));
    EXPECT_EQ(app.model().counter.basket.lines.size(), 2u);

    // The basket kept after the refusal is validated again; the new command's lines and contexte
    // are echoed in the success answer.
    const Step again = app.press("caisse-valider", "click", {{"instant", 1'789'000'124'000}});
    const Json* resent = again.command("enregistrer_ticket");
    ASSERT_NE(resent, nullptr);
    app.send(answer("counterTicketWritten", {{"lignes", (*resent)["args"]["ticket"]["lignes"]}, {"enregistre", true}}, (*resent)["contexte"]));
    EXPECT_TRUE(app.showsText("Ticket " + textOr((*resent)["args"]["ticket"]["lignes"][0], "numero_facture") + " enregistré."));
    EXPECT_TRUE(app.shows("caisse-panier-vide"));
    // Success empties the basket and resets the customer name to the counter default.
    EXPECT_EQ(app.model().counter.basket.nomClient, "Client comptoir");
}

TEST(Counter, AWrittenTicketShowsItsReceiptPrintsItAndGivesItsInvoiceAndSummary) {
    // The profile supplies the shop name, a 58 mm roll and the closing message the receipt uses.
    AppDriver app = atTheCounter("proprietaire", {{"nomOrganisme", "Librairie du Fleuve"}, {"largeurRouleau", "58"}, {"messageTicket", "Merci, à bientôt !"}});
    scan(app, "CAH-200");
    scan(app, "CAH-200");
    // 2000 received against 2 × 700 = 1400 gives the 600 FCFA change shown on the receipt.
    app.press("caisse-montant_recu", "input", {{"valeur", "2000"}});
    const Step sent = app.press("caisse-valider", "click", {{"instant", 1'789'000'123'456}, {"decalage", 60}});
    const Json* command = sent.command("enregistrer_ticket");
    ASSERT_NE(command, nullptr);
    const std::string numero = textOr((*command)["args"]["ticket"]["lignes"][0], "numero_facture");
    // The receipt appears only once the host confirms the write.
    EXPECT_FALSE(app.shows("caisse-ticket"));
    app.send(answer("counterTicketWritten", {{"lignes", (*command)["args"]["ticket"]["lignes"]}, {"enregistre", true}}, (*command)["contexte"]));

    // The receipt as the 58 mm roll prints it, with the closing line of the settings.
    ASSERT_TRUE(app.shows("caisse-ticket-texte"));
    for (const std::string& shown : std::vector<std::string>{"Librairie du Fleuve", numero, "10/09/2026 01:28", "Admin", "Cahier 200 pages", "1 400 FCFA", "600 FCFA", "Espèces",
                                    "Merci, à bientôt !"})
        EXPECT_TRUE(app.showsText(shown)) << shown;
    // The roll width becomes a rouleau-58 class in the screen markup.
    EXPECT_NE(app.html().find("rouleau-58"), std::string::npos);

    // Printing is a pont effect handing the receipt as HTML to printDocument, with a page rule
    // sized to the roll.
    const Step printing = app.press("caisse-imprimer-ticket", "click", {{"instant", 1'789'000'130'000}});
    const Json* print = printing.effect("pont");
    ASSERT_NE(print, nullptr);
    EXPECT_EQ((*print)["operation"], "printDocument");
    const std::string page = textOr((*print)["args"], "html");
    for (const std::string& printed : std::vector<std::string>{"size:58mm auto", "Librairie du Fleuve", numero, "Monnaie rendue", "Merci, à bientôt !"})
        EXPECT_NE(page.find(printed), std::string::npos) << printed;
    app.send(Json{{"type", "counterReceiptPrinted"}, {"environnement", "bureau"}, {"ok", true}, {"valeur", {{"mode", "cadre"}}}});
    EXPECT_TRUE(app.showsText("Ticket de caisse envoyé vers l'imprimante."));

    // The A4 invoice is a pdf effect: miseEnPage holds the layout, and ensuite the save step with
    // a file name built from the ticket number.
    const Step invoice = app.press("caisse-facture-a4");
    const Json* pdf = invoice.effect("pdf");
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ((*pdf)["ensuite"]["args"]["nomFichier"], "facture-" + numero + ".pdf");
    EXPECT_NE(dumpJson((*pdf)["miseEnPage"]).find("TOTAL (1)"), std::string::npos);
    // The saved path comes back with the contexte taken from ensuite and is shown to the user.
    app.send(Json{{"type", "counterInvoiceSaved"}, {"environnement", "bureau"}, {"ok", true}, {"valeur", "/docs/facture-" + numero + ".pdf"},
                  {"contexte", (*pdf)["ensuite"]["contexte"]}});
    EXPECT_TRUE(app.showsText("Fichier enregistré dans : /docs/facture-" + numero + ".pdf"));

    const Step whatsapp = app.press("caisse-whatsapp");
    const Json* share = whatsapp.effect("pont");
    ASSERT_NE(share, nullptr);
    EXPECT_EQ((*share)["operation"], "shareViaMessaging");
    // Sharing opens a messaging URL whose percent-encoded text holds "Ticket" and the number, the
    // space written as %20.
    EXPECT_NE(textOr((*share)["args"], "url").find("Ticket%20" + numero), std::string::npos) << (*share)["args"].dump();

    app.press("caisse-nouveau-ticket");
    // A new ticket clears the receipt panel.
    EXPECT_FALSE(app.shows("caisse-ticket"));
}

TEST(Counter, AnUnknownCodeCreatesTheArticleWithThatCodeAndPutsItInTheBasket) {
    AppDriver app = atTheCounter();
    scan(app, "9782253004226");
    // A well-formed code that matches no article offers to create one instead of showing a choice
    // list.
    EXPECT_TRUE(app.showsText("Aucun article n'a le code 9782253004226."));
    app.press("caisse-creer-article", "click", {{"instant", 1'789'000'123'456}, {"decalage", 60}});
    ASSERT_TRUE(app.shows("caisse-creation-article"));
    EXPECT_TRUE(app.showsText("Création rapide — Livre ou fourniture"));
    // The creation form opens with the scanned code already filled in.
    EXPECT_EQ(app.model().counter.creation->values["code_article"], "9782253004226");

    // The catalogue's quick creation rule: every required field, first failure first.
    app.press("caisse-article-ajouter");
    // With every field empty, only the designation's error is reported.
    EXPECT_EQ(app.model().counter.creation->error, "Le champ « Titre livre / Fourniture » est obligatoire.");
    app.press("caisse-article-designation", "input", {{"valeur", "Le Petit Prince"}});
    app.press("caisse-article-prix_achat", "input", {{"valeur", "2000"}});
    app.press("caisse-article-prix_unitaire", "input", {{"valeur", "2800"}});
    // The margin is worked out as the prices are typed: 2800 − 2000 = 800.
    EXPECT_EQ(app.model().counter.creation->values["marge_unitaire"], 800);
    const Step submitted = app.press("caisse-article-ajouter");
    const Json* command = submitted.command("enregistrer");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ((*command)["args"]["table"], "catalogue_librairie");
    // Submitting only saves the article; the basket waits for the host's answer.
    EXPECT_TRUE(app.model().counter.basket.lines.empty());

    app.send(failure("counterArticleCreated", "Code article déjà utilisé.", (*command)["contexte"]));
    // A refused creation keeps the form open with the host's reason.
    EXPECT_EQ(app.model().counter.creation->error, "Code article déjà utilisé.");
    // The success answer returns the record as sent, plus its new id.
    Json created = (*command)["args"]["enregistrement"];
    created["id"] = "a9";
    const Step written = app.send(answer("counterArticleCreated", created, (*command)["contexte"]));
    EXPECT_FALSE(app.shows("caisse-creation-article"));
    // On success the form closes and the new article enters the basket at its sale price, 2800.
    ASSERT_EQ(app.model().counter.basket.lines.size(), 1u);
    EXPECT_EQ(app.model().counter.basket.lines[0].codeArticle, "9782253004226");
    EXPECT_EQ(app.model().counter.basket.lines[0].prixUnitaire, 2800);
    EXPECT_NE(written.command("lire_table"), nullptr);  // the next scan of that code finds it
}

TEST(Counter, ASchoolListIsWrittenThenFillsTheBasketAndPrintsForParents) {
    AppDriver app = atTheCounter();
    // Each opening of the panel reads listes_scolaires; an empty array shows the empty state.
    const Step shown = app.press("caisse-listes");
    const Json* read = shown.command("lire_table");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ((*read)["args"]["table"], "listes_scolaires");
    app.send(answer("counterListsRead", nullptr), "[]");
    EXPECT_TRUE(app.shows("listes-vide"));

    app.press("liste-nouvelle");
    app.press("liste-enregistrer");
    // With every field empty, the school is the one reported.
    EXPECT_TRUE(app.showsText("Le champ « École » est obligatoire."));
    app.press("liste-ecole", "input", {{"valeur", "École Saint-Michel"}});
    app.press("liste-classe", "input", {{"valeur", "CM2"}});
    app.press("liste-annee", "input", {{"valeur", "2026-2027"}});
    app.press("liste-enregistrer");
    EXPECT_TRUE(app.showsText("Ajoutez au moins un article à la liste."));
    // Lines follow first-scan order: the second CAH-200 raises its quantity to 2, and the unknown
    // text is reported without adding a line.
    for (const char* code : {"CAH-200", "9782070360024", "CAH-200", "inconnu"}) {
        app.press("liste-scan", "input", {{"valeur", code}});
        app.press("liste-formulaire-scan", "submit");
    }
    EXPECT_TRUE(app.showsText("Aucun article ne correspond à « inconnu »."));
    // liste-quantite-1 is the book's line, set to 3.
    app.press("liste-quantite-1", "change", {{"valeur", "3"}});
    const SchoolList written{"École Saint-Michel", "CM2", "2026-2027", {{"CAH-200", "Cahier 200 pages", 2}, {"9782070360024", "L'Étranger (poche)", 3}}};
    EXPECT_EQ(app.model().counter.lists.editor->list, written);

    const Step saving = app.press("liste-enregistrer");
    const Json* command = saving.command("enregistrer");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ((*command)["args"]["table"], "listes_scolaires");
    Json record = (*command)["args"]["enregistrement"];
    // Lines are stored as the text schoolListLinesText gives, not as a JSON array.
    EXPECT_EQ(record["lignes"], schoolListLinesText(written.lines));
    record["id"] = "l1";
    // The answer adds id and version_enregistrement; success then rereads the lists.
    record["version_enregistrement"] = 1;
    const Step saved = app.send(answer("counterListSaved", record, (*command)["contexte"]));
    EXPECT_TRUE(app.showsText("Liste « CM2 — École Saint-Michel (2026-2027) » enregistrée."));
    ASSERT_NE(saved.command("lire_table"), nullptr);
    // A list whose article has left the catalogue since.
    Json older = record;
    // This older list mixes an article missing from the catalogue with CAH-100.
    older["id"] = "l0";
    older["lignes"] = R"([{"code_article":"RETIRE-1","designation":"Ardoise","quantite":1},{"code_article":"CAH-100","designation":"Cahier","quantite":1}])";
    app.send(answer("counterListsRead", nullptr), dumpJson(Json::array({record, older})));
    // The first list: 2 × 700 + 3 × 3500 = 1400 + 10500 = 11 900 FCFA for its 2 articles.
    EXPECT_TRUE(app.showsText("2 articles · 11 900 FCFA"));

    const Step sheet = app.press("liste-a4-0", "click", {{"instant", 1'789'000'123'456}, {"decalage", 60}});
    const Json* pdf = sheet.effect("pdf");
    ASSERT_NE(pdf, nullptr);
    // The sheet's file name is built from class, school and year, lowercased, with accents dropped
    // and spaces turned into dashes.
    EXPECT_EQ((*pdf)["ensuite"]["args"]["nomFichier"], "liste-cm2-ecole-saint-michel-2026-2027.pdf");
    EXPECT_NE(dumpJson((*pdf)["miseEnPage"]).find("11 900 FCFA"), std::string::npos);

    app.press("listes-retour");
    scan(app, "CAH-200");  // already in the basket: the list's two come on top
    app.press("caisse-listes");
    app.send(answer("counterListsRead", nullptr), dumpJson(Json::array({record, older})));
    // Adding the first list to a basket holding one CAH-200 gives 1 + 2 = 3 notebooks plus 3 books
    // at catalogue price, and closes the panel.
    app.press("liste-ajouter-0");
    EXPECT_FALSE(app.shows("listes-scolaires"));
    const std::vector<BasketLine> basket{{"CAH-200", "Cahier 200 pages", 3, 700}, {"9782070360024", "L'Étranger (poche)", 3, 3500}};
    EXPECT_EQ(app.model().counter.basket.lines, basket);
    app.press("caisse-listes");
    app.send(answer("counterListsRead", nullptr), dumpJson(Json::array({record, older})));
    // The older list adds only CAH-100 and names RETIRE-1 as absent, so the basket grows from 2 to
    // 3 lines.
    app.press("liste-ajouter-1");
    EXPECT_TRUE(app.showsText("Liste « CM2 — École Saint-Michel (2026-2027) » ajoutée : 1 article. Absents du catalogue : RETIRE-1."));
    EXPECT_EQ(app.model().counter.basket.lines.size(), 3u);
}

TEST(Counter, ASchoolListIsDeletedOnlyOnceConfirmedAndByARoleThatMayDelete) {
    const Json list{{"id", "l1"}, {"ecole", "École Saint-Michel"}, {"classe", "CM2"}, {"annee_scolaire", "2026-2027"},
                    {"lignes", R"([{"code_article":"CAH-200","designation":"Cahier 200 pages","quantite":2}])"}};
    AppDriver operatorApp = atTheCounter("operateur");
    operatorApp.press("caisse-listes");
    operatorApp.send(answer("counterListsRead", nullptr), dumpJson(Json::array({list})));
    // An operateur may add a list to the basket but is offered no delete button.
    EXPECT_TRUE(operatorApp.shows("liste-ajouter-0"));
    EXPECT_FALSE(operatorApp.shows("liste-supprimer-0"));

    AppDriver app = atTheCounter();
    app.press("caisse-listes");
    app.send(answer("counterListsRead", nullptr), dumpJson(Json::array({list})));
    app.press("liste-supprimer-0");
    EXPECT_TRUE(app.showsText("Voulez-vous supprimer définitivement la liste «\u00a0CM2 — École Saint-Michel (2026-2027)\u00a0»\u00a0?"));
    // Delete first opens a confirmation naming the list; cancelling emits no effect at all.
    EXPECT_TRUE(app.press("annuler-suppression-liste").effects.empty());
    EXPECT_FALSE(app.shows("modal-suppression-liste"));

    app.press("liste-supprimer-0");
    const Step confirmed = app.press("confirmer-suppression-liste");
    // Only confirming sends supprimer_groupe, with the single id.
    const Json* command = confirmed.command("supprimer_groupe");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ((*command)["args"]["table"], "listes_scolaires");
    EXPECT_EQ((*command)["args"]["ids"], Json::array({"l1"}));
    EXPECT_TRUE(app.press("confirmer-suppression-liste").effects.empty());  // one deletion at a time

    // A refused deletion shows the reason and keeps the list; a new confirmation sends a fresh
    // command.
    app.send(failure("counterListDeleted", "Base verrouillée.", (*command)["contexte"]));
    EXPECT_TRUE(app.showsText("Base verrouillée."));
    EXPECT_TRUE(app.shows("liste-0"));
    app.press("liste-supprimer-0");
    const Step again = app.press("confirmer-suppression-liste");
    const Step deleted = app.send(answer("counterListDeleted", 1, (*again.command("supprimer_groupe"))["contexte"]));
    // Success is reported with the list's name and rereads the lists.
    EXPECT_TRUE(app.showsText("Liste « CM2 — École Saint-Michel (2026-2027) » supprimée."));
    EXPECT_NE(deleted.command("lire_table"), nullptr);
}

TEST(Counter, TrainingModeShowsAndWritesOnlyTrainingSchoolLists) {
    Json real{{"id", "l1"}, {"ecole", "École Saint-Michel"}, {"classe", "CM2"}, {"annee_scolaire", "2026-2027"},
              {"lignes", R"([{"code_article":"CAH-200","designation":"Cahier 200 pages","quantite":2}])"}};
    // The practice copy differs by id, class, est_formation and a version of 4, so the test can
    // check which base the editor keeps.
    Json practice = real;
    practice["id"] = "l2";
    practice["classe"] = "CE1";
    practice["est_formation"] = true;
    practice["version_enregistrement"] = 4;
    const std::string both = dumpJson(Json::array({real, practice}));

    AppDriver app = atTheCounter();
    app.press("caisse-listes");
    app.send(answer("counterListsRead", nullptr), both);
    // Outside training, only the real list shows.
    EXPECT_TRUE(app.showsText("CM2 — École Saint-Michel"));
    EXPECT_FALSE(app.showsText("CE1 — École Saint-Michel"));

    // Opening module2, starting a record and pressing entrainer-formulaire is how this test
    // switches training mode on.
    app.send(openModule("module2"));
    app.send(Json{{"type", "newRecord"}, {"instant", 1'789'000'123'456}, {"decalage", 60}});
    app.press("entrainer-formulaire");
    ASSERT_TRUE(app.model().trainingMode);
    const Step reopened = app.press("nav-caisse");
    std::set<std::string> read;
    // Collects the table of each lire_table effect, so the check ignores their order.
    for (const Json& effect : reopened.effects)
        if (textOr(effect, "commande") == "lire_table") read.insert(textOr(effect["args"], "table"));
    EXPECT_EQ(read, (std::set<std::string>{"catalogue_librairie", "listes_scolaires"}));  // the lists, still shown, read for the mode
    app.send(answer("counterCatalogueRead", nullptr), dumpJson(catalogue));
    app.send(answer("counterListsRead", nullptr), both);
    // In training, only the practice list shows, now in first position.
    EXPECT_TRUE(app.showsText("CE1 — École Saint-Michel"));
    EXPECT_FALSE(app.showsText("CM2 — École Saint-Michel"));
    const Step saving = [&] {
        app.press("liste-modifier-0");
        return app.press("liste-enregistrer");
    }();
    const Json* write = saving.command("enregistrer");
    ASSERT_NE(write, nullptr);
    // The write is flagged as training and keeps the practice list's id.
    EXPECT_EQ((*write)["args"]["formation"], true);
    EXPECT_EQ((*write)["args"]["enregistrement"]["id"], "l2");
    EXPECT_EQ(app.model().counter.lists.editor->baseVersion, 4);  // what a phone sends as its base
}

TEST(Counter, OnlyRolesThatMayCreateSalesReachTheCounter) {
    // lecteur is the one role here without the counter; atTheCounter returns for it before
    // pressing nav-caisse.
    for (const char* role : {"proprietaire", "gestionnaire", "operateur", "lecteur"}) {
        AppDriver app = atTheCounter(role);
        const bool seller = std::string(role) != "lecteur";
        // The rule holds alike in the nav bar, the modules drawer and direct navigation.
        EXPECT_EQ(app.shows("nav-caisse"), seller) << role;
        app.send(msg("toggleModulesDrawer"));
        EXPECT_EQ(app.shows("drawer-caisse"), seller) << role;
        app.send(msg("closeDrawers"));
        app.send(goTo("caisse"));
        EXPECT_EQ(app.shows("ecran-caisse"), seller) << role;
    }
}

}  // namespace kaldeo::testing
