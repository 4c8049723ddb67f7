/*
 * Tests the record form: a new sale's draft and drawn number, catalogue lookups that fill prices
 * and computed totals, validation on save, date help and error marks, the telephone keypad, saving
 * a new or edited record, back navigation and quick creation of a linked record. onSales opens an
 * empty sales table and then loads a catalogue of two titles, so the form has titles to look up.
 * Each test opens the form with newRecord or editRecord, types with fieldChanged messages, then
 * checks form values and errors or the enregistrer command. A reply built with answer or failure
 * carries that command's "contexte".
 */
#include <gtest/gtest.h>

#include "tests/app/module_test_support.h"

using namespace kaldeo;
using namespace kaldeo::testing;

namespace {

constexpr std::int64_t december1st = 1796112000000;  // 2026-12-01T08:00:00Z

Json newRecord() { return Json{{"type", "newRecord"}, {"instant", december1st}, {"decalage", 60}}; }
Json type(const std::string& key, const std::string& text) { return Json{{"type", "fieldChanged"}, {"cle", key}, {"valeur", text}}; }

Json catalogueTitle(const std::string& id, const std::string& title, double price) {
    // The purchase price is set to half the sale price; the article code is "ART-" followed by the
    // id.
    return storedRecord("module1", Json{{"code_article", "ART-" + id}, {"designation", title}, {"prix_achat", price / 2}, {"prix_unitaire", price}}, id);
}

// A sales screen whose catalogue holds two titles.
AppDriver onSales() {
    AppDriver app = onModule("module2", Json::array());
    // The catalogue's table arrives while the sales module is open. The form uses those rows for
    // title lookups and suggestions.
    app.send(tableLoaded("module1", Json::array({catalogueTitle("t1", "Mathématiques 3e", 6500), catalogueTitle("t2", "Cahier 200 pages", 900)})));
    return app;
}

// This dereferences the open form, so it may only be called while a form is open.
const Json& values(const AppDriver& app) { return app.model().moduleScreen.form->values; }

TEST(RecordForm, ANewSaleKeepsItsDraftAndDrawsANumberOnlyForAnEmptiedOne) {
    AppDriver app = onSales();
    const Step started = app.send(newRecord());
    ASSERT_TRUE(app.shows("formulaire-module2"));
    EXPECT_TRUE(app.showsText("Enregistrer — Vente / Facture"));
    const std::string drawn = textOr(values(app), "numero_facture");
    EXPECT_TRUE(drawn.starts_with("VEN-2026-")) << drawn;
    EXPECT_EQ(textOr(values(app), "date_vente"), "01/12/2026");

    const Step typed = app.send(type("nom_client", "Famille Okemba"));
    // Each keystroke saves a draft under a storage key specific to the module,
    // "kaldeo-draft-module2-op".
    const Json* draft = typed.effect("stockage");
    ASSERT_NE(draft, nullptr);
    EXPECT_EQ(textOr(*draft, "cle"), "kaldeo-draft-module2-op");
    // Leaving a form that holds typed data raises the protection modal instead of closing the
    // form.
    app.send(msg("leaveSubView"));
    EXPECT_TRUE(app.shows("modal-protection-saisie"));
    app.send(msg("abandonForm"));
    EXPECT_FALSE(app.model().moduleScreen.form.has_value());

    // A later new form restores the draft, including the number drawn the first time.
    app.send(Json{{"type", "newRecord"}, {"instant", december1st + 5000}, {"decalage", 60}});
    EXPECT_EQ(textOr(values(app), "nom_client"), "Famille Okemba");
    EXPECT_EQ(textOr(values(app), "numero_facture"), drawn);
    // A number of only spaces counts as empty. The next new form therefore draws a fresh number
    // while keeping the rest of the draft.
    app.send(type("numero_facture", "  "));
    app.send(msg("abandonForm"));
    app.send(Json{{"type", "newRecord"}, {"instant", december1st + 7000}, {"decalage", 60}});
    EXPECT_NE(textOr(values(app), "numero_facture"), drawn);
    EXPECT_EQ(textOr(values(app), "nom_client"), "Famille Okemba");
}

TEST(RecordForm, ChoosingACatalogueTitleCopiesItsPriceAndTotalsFollow) {
    AppDriver app = onSales();
    app.send(newRecord());
    app.send(type("quantite", "3"));
    app.send(type("code_article", "Cahier"));
    // "Cahier" is only part of a title, so nothing matches and the price stays empty.
    EXPECT_EQ(values(app)["prix_unitaire"], "");  // no title is named "Cahier"
    // The trailing space still matches "Mathématiques 3e", so 6 500 is copied and the total
    // becomes 3 × 6 500 = 19 500.
    app.send(type("code_article", "Mathématiques 3e "));
    EXPECT_EQ(values(app)["prix_unitaire"], 6500);
    EXPECT_EQ(values(app)["montant_total"], 19500);
    // "10 000" is read with its space as 10 000, leaving 19 500 − 10 000 = 9 500 to pay.
    app.send(type("montant_verse", "10 000"));
    EXPECT_EQ(values(app)["reste_a_payer"], 9500);
    EXPECT_TRUE(app.showsText("9 500 FCFA"));
    // The title's suggestions follow what is typed.
    app.send(type("code_article", "cah"));
    EXPECT_NE(app.html().find("<option value=\"Cahier 200 pages\">"), std::string::npos);
    EXPECT_EQ(app.html().find("<option value=\"Mathématiques 3e\">"), std::string::npos);
}

TEST(RecordForm, SavingChecksFieldsInOrderAndWritesNothingUntilTheyPass) {
    AppDriver app = onSales();
    app.send(newRecord());
    app.send(type("montant_verse", "-1"));
    app.send(type("date_vente", "31/02/2026"));
    // Saving with errors issues no enregistrer command. The errors map holds one entry per failing
    // field.
    const Step refused = app.send(msg("saveRecord"));
    EXPECT_EQ(refused.command("enregistrer"), nullptr);
    const auto& errors = app.model().moduleScreen.form->errors;
    EXPECT_EQ(errors.at("nom_client"), "Le champ « Client / Famille / Bureau » est obligatoire.");
    EXPECT_EQ(errors.at("montant_verse"), "Le champ « Encaissé » ne peut pas être négatif.");
    EXPECT_TRUE(errors.contains("date_vente"));
    EXPECT_FALSE(errors.contains("montant_total"));  // computed fields are never checked
    EXPECT_TRUE(app.shows("erreur-nom_client"));
}

// The HTML of one field's box in the form.
std::string fieldBox(const std::string& html, const std::string& marker) {
    const std::size_t at = html.find(marker);
    if (at == std::string::npos) return "";
    // The box runs from the field wrapper before the marker to the next wrapper after it. For the
    // last field, the second search finds nothing and the substring runs to the end of the page.
    const std::size_t start = html.rfind("class=\"champ-form\"", at);
    return html.substr(start, html.find("class=\"champ-form\"", at) - start);
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search moves on by one character, so overlapping occurrences are each counted.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(RecordForm, DatesHaveTheHelpMarkOfEveryFieldAndOneMessageAfterSaving) {
    struct Case { const char* typed; const char* message; };
    for (const Case& c : {Case{"31/02/2026", "La date 31/02/2026 n'existe pas dans le calendrier."},
                          Case{"", "Le champ « Date vente » est obligatoire."}}) {
        SCOPED_TRACE(c.typed);
        AppDriver app = onSales();
        app.send(newRecord());
        // One help mark per field of module2's definition.
        EXPECT_EQ(occurrences(app.html(), "class=\"aide-champ\""), findModuleById("module2")->champs.size());
        const std::string date = fieldBox(app.html(), "data-champ=\"date_vente\"");
        EXPECT_NE(date.find("title=\"Date vente — Renseigner : date vente\""), std::string::npos);
        EXPECT_NE(date.find("class=\"aide-champ\" title=\"Renseigner : date vente\""), std::string::npos);

        // The date is typed and then the field is left, which triggers the check on exit. Saving
        // afterwards must still leave exactly one error message in the box, not a second one.
        app.send(Json{{"type", "dateInput"}, {"champ", "date_vente"}, {"action", "saisie"}, {"valeur", c.typed}});
        app.send(Json{{"type", "dateInput"}, {"champ", "date_vente"}, {"action", "sortie"}});
        app.send(msg("saveRecord"));
        const std::string saved = fieldBox(app.html(), "data-champ=\"date_vente\"");
        EXPECT_EQ(occurrences(saved, "class=\"champ-erreur\""), 1u) << saved;
        EXPECT_NE(saved.find(ui::escapeHtml(c.message)), std::string::npos);
    }
}

TEST(RecordForm, ATelephoneFieldOffersThePhoneKeypad) {
    AppDriver app = onModule("module4", Json::array());
    app.send(newRecord());
    // The telephone field is typed "tel", while the plain supplier field stays "text".
    EXPECT_NE(app.html().find("<input id=\"champ-module4-telephone\" type=\"tel\""), std::string::npos);
    EXPECT_NE(app.html().find("<input id=\"champ-module4-fournisseur\" type=\"text\""), std::string::npos);
}

TEST(RecordForm, ASavedSaleIsWrittenAsARealRecordAndItsDraftGoes) {
    AppDriver app = onSales();
    app.send(newRecord());
    // 4 × 900 from the chosen title is 3 600, and the same amount is paid, so nothing remains to
    // pay.
    for (const auto& [key, text] : {std::pair{"nom_client", "Famille Okemba"}, {"code_article", "Cahier 200 pages"}, {"quantite", "4"}, {"montant_verse", "3600"}})
        app.send(type(key, text));
    const Step saving = app.send(msg("saveRecord"));
    const Json* command = saving.command("enregistrer");
    ASSERT_NE(command, nullptr);
    const Json& record = (*command)["args"]["enregistrement"];
    EXPECT_EQ(record["est_exemple"], false);
    EXPECT_EQ(record["montant_total"], 3600);
    EXPECT_EQ(record["reste_a_payer"], 0);
    EXPECT_EQ((*command)["args"]["utilisateur"], "Admin");
    // The new record goes out without an id. The reply below supplies one as if the store had
    // assigned it.
    EXPECT_FALSE(record.contains("id"));

    Json written = record;
    written["id"] = "nouvelle";
    const Step saved = app.send(answer("recordSaved", written, (*command)["contexte"]));
    EXPECT_TRUE(app.showsText("Enregistrement créé avec succès."));
    EXPECT_FALSE(app.model().moduleScreen.form.has_value());
    // The reply removes the draft (a null valeur) and causes the table and counts to be read
    // again.
    const Json* removed = saved.effect("stockage");
    ASSERT_NE(removed, nullptr);
    EXPECT_TRUE((*removed)["valeur"].is_null());
    EXPECT_NE(saved.command("lire_table"), nullptr);
    EXPECT_NE(saved.command("compter_enregistrements"), nullptr);
}

TEST(RecordForm, EditingAnExampleSavesItAsARealRecordAndAFailureKeepsTheForm) {
    AppDriver app = onModule("module2", examplesOf("module2"));
    app.send(Json{{"type", "editRecord"}, {"id", "ex-module2-1"}});
    EXPECT_TRUE(app.showsText("Modifier — Vente / Facture"));
    EXPECT_TRUE(app.showsText("Mettre à jour"));
    app.send(type("quantite", "2"));
    const Step saving = app.send(msg("saveRecord"));
    const Json* command = saving.command("enregistrer");
    ASSERT_NE(command, nullptr);
    // The edited example keeps its id but is written as a real record.
    EXPECT_EQ((*command)["args"]["enregistrement"]["id"], "ex-module2-1");
    EXPECT_EQ((*command)["args"]["enregistrement"]["est_exemple"], false);
    // A failed save keeps the form open and shows the returned message.
    app.send(failure("recordSaved", "Le champ quantite est invalide.", (*command)["contexte"]));
    EXPECT_TRUE(app.showsText("Le champ quantite est invalide."));
    EXPECT_TRUE(app.model().moduleScreen.form.has_value());

    // Left while the retry is being written: the write still refreshes the list and the counts.
    const Step retried = app.send(msg("saveRecord"));
    app.send(msg("abandonForm"));
    // The late reply carries the first attempt's contexte and arrives after the form was
    // abandoned, yet it still causes the list and counts to be read again.
    const Step late = app.send(answer("recordSaved", (*retried.command("enregistrer"))["args"]["enregistrement"], (*command)["contexte"]));
    EXPECT_NE(late.command("lire_table"), nullptr);
    EXPECT_NE(late.command("compter_enregistrements"), nullptr);
}

TEST(RecordForm, BackClosesTheInnermostThingFirst) {
    AppDriver app = onSales();
    app.send(newRecord());
    app.send(type("nom_client", "X"));
    app.send(Json{{"type", "openQuickCreation"}, {"cle", "code_article"}, {"instant", december1st}});
    // Back closes the quick creation first. The next back raises the protection modal, because the
    // form holds typed data, and a third back dismisses that modal while keeping the form.
    app.send(msg("back"));
    EXPECT_FALSE(app.model().moduleScreen.form->quick.has_value());
    app.send(msg("back"));
    EXPECT_TRUE(app.shows("modal-protection-saisie"));
    app.send(msg("back"));
    EXPECT_FALSE(app.shows("modal-protection-saisie"));
    EXPECT_TRUE(app.shows("formulaire-module2"));
    // The shell's own navigation raises its leave-form dialog instead.
    app.send(goTo("journal"));
    EXPECT_TRUE(app.shows("modal-protection-nav"));
    app.send(msg("leaveForm"));
    EXPECT_EQ(app.model().current, Screen::Journal);
    EXPECT_FALSE(app.model().moduleScreen.form.has_value());
}

TEST(RecordForm, QuickCreationOfAStockItemShowsAndChecksEveryRequiredField) {
    AppDriver app = onModule("module4", Json::array());
    // The stock table (module3) is loaded so the stock reference field has rows to create into.
    app.send(tableLoaded("module3", Json::array()));
    app.send(newRecord());
    app.send(Json{{"type", "openQuickCreation"}, {"cle", "code_stock"}, {"instant", december1st}, {"decalage", 60}});
    ASSERT_TRUE(app.shows("modal-creation-rapide"));
    EXPECT_TRUE(app.showsText("Création rapide — Référence en stock"));
    EXPECT_TRUE(app.showsText("Coût unitaire (FCFA)"));
    // Required fields are reported one at a time in field order: designation, then minimum
    // threshold, then unit cost.
    app.send(msg("submitQuickCreation"));
    EXPECT_EQ(app.model().moduleScreen.form->quick->error, "Le champ « Manuel / Fourniture en stock » est obligatoire.");
    app.send(Json{{"type", "quickFieldChanged"}, {"cle", "designation"}, {"valeur", "Règles 30 cm"}});
    app.send(Json{{"type", "quickFieldChanged"}, {"cle", "quantite_stock"}, {"valeur", "40"}});
    app.send(msg("submitQuickCreation"));
    EXPECT_EQ(app.model().moduleScreen.form->quick->error, "Le champ « Seuil mini » est obligatoire.");
    app.send(Json{{"type", "quickFieldChanged"}, {"cle", "seuil_alerte"}, {"valeur", "5"}});
    app.send(msg("submitQuickCreation"));
    EXPECT_EQ(app.model().moduleScreen.form->quick->error, "Le champ « Coût unitaire » est obligatoire.");
    app.send(Json{{"type", "quickFieldChanged"}, {"cle", "prix_unitaire"}, {"valeur", "350"}});
    const Step submitted = app.send(msg("submitQuickCreation"));
    const Json* command = submitted.command("enregistrer");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ((*command)["args"]["table"], "stocks_librairie");
    Json created = (*command)["args"]["enregistrement"];
    created["id"] = "s1";
    // The reply closes the quick modal. It fills the stock reference with the new designation and
    // copies its cost into the form's unit price.
    app.send(answer("quickCreated", created, (*command)["contexte"]));
    EXPECT_FALSE(app.model().moduleScreen.form->quick.has_value());
    EXPECT_EQ(values(app)["code_stock"], "Règles 30 cm");
    EXPECT_EQ(values(app)["prix_unitaire"], 350);
    EXPECT_TRUE(app.showsText("« Règles 30 cm » créé et sélectionné."));
}

}  // namespace
