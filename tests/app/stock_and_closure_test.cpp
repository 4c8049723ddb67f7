// The stock module's theoretical stock computed in the page from the tables it holds, and the
// cash book's closure panel, driven as the runtime would.
#include <gtest/gtest.h>

#include "core/base64.h"
#include "core/closure/closure_report.h"
#include "tests/app/module_test_support.h"

namespace kaldeo::testing {
namespace {

// Notebooks counted 40 on 15/12/2026 and linked to their article; 12 sold at the counter by code,
// 24 received.
AppDriver stockShown() {
    // The stock line is counted at 40 with threshold 45 and unit price 500; its article_catalogue
    // matches the catalogue designation, which is how the sale below, filed by article code,
    // reaches it.
    AppDriver app = onModule("module3", Json::array({storedRecord("module3",
                                                                  {{"code_stock", "STO-1"}, {"designation", "Cahiers rayon"},
                                                                   {"article_catalogue", "Cahier 200 pages"}, {"quantite_stock", 40},
                                                                   {"seuil_alerte", 45}, {"prix_unitaire", 500}, {"date_maj", "15/12/2026"}},
                                                                  "s1")}));
    // The catalogue maps code CAH-200 to the designation the stock line names, bridging the sale
    // to that line.
    app.send(tableLoaded("module1", Json::array({storedRecord("module1", {{"code_article", "CAH-200"}, {"designation", "Cahier 200 pages"}}, "a1")})));
    // A paid and collected sale of 12 dated the counting day; the expected 52 shows it is
    // subtracted.
    app.send(tableLoaded("module2", Json::array({storedRecord("module2",
                                                              {{"numero_facture", "VEN-1"}, {"code_article", "CAH-200"}, {"date_vente", "15/12/2026"},
                                                               {"quantite", 12}, {"statut", "Payée & Retirée"}},
                                                              "v1")})));
    // The purchase names the stock by its designation in code_stock, not by STO-1, and is dated
    // after the count, so it adds 24.
    app.send(tableLoaded("module4", Json::array({storedRecord("module4",
                                                              {{"numero_achat", "ACH-1"}, {"code_stock", "Cahiers rayon"}, {"date_achat", "16/12/2026"},
                                                               {"quantite", 24}, {"statut", "Payé comptant"}},
                                                              "p1")})));
    return app;
}

// Opening the module must ask for its four tables; once they are loaded the record carries
// stock_theorique = 40 − 12 + 24 = 52.
TEST(StockScreen, ReadsTheRecordsItFollowsAndShowsTheTheoreticalStockWithItsMovements) {
    AppDriver app = readyOnHost();
    const Step opened = app.send(openModule("module3"));
    std::vector<std::string> read;
    for (const Json& effect : opened.effects)
        if (textOr(effect, "commande") == "lire_table") read.push_back(textOr(effect["args"], "table"));
    // The reads come in this order: the module's own table, then sales, purchases and catalogue.
    EXPECT_EQ(read, (std::vector<std::string>{"stocks_librairie", "ventes_librairie", "achats_editeurs", "catalogue_librairie"}));

    AppDriver shown = stockShown();
    // The value is read back from module3's stored records, so it is written into the record and
    // not only rendered.
    const modules::ModuleRecords& stocks = shown.model().moduleData.byModule.at("module3");
    EXPECT_EQ(stocks.records.record(0)["stock_theorique"], 52);
    EXPECT_TRUE(shown.showsText("Stock théorique"));
    // 26000 = 52 × 500, using the theoretical quantity; the counted 40 would give 20000.
    EXPECT_EQ(shown.model().moduleScreen.indicatorValues.at(0), 26000) << "Valeur totale du stock at the theoretical quantity";
    // The second indicator counts lines under their threshold; none here, although the counted 40
    // alone would be under 45.
    EXPECT_EQ(shown.model().moduleScreen.indicatorValues.at(1), 0) << "52 is above the threshold of 45";

    // Opening the record shows its movements with one sale line as −12 and one reception as +24.
    shown.send(Json{{"type", "openRecord"}, {"id", "s1"}});
    EXPECT_TRUE(shown.shows("mouvements-stock"));
    EXPECT_TRUE(shown.shows("mouvement-vente"));
    EXPECT_TRUE(shown.shows("mouvement-reception"));
    EXPECT_TRUE(shown.showsText("−12"));
    EXPECT_TRUE(shown.showsText("+24"));
    EXPECT_NE(shown.html().find("data-testid=\"stock-theorique-total\">52<"), std::string::npos);
}

// Each role is first checked for the closure button, then a full closure runs: read the day's
// figures, type the cash counted, confirm, then export as PDF, print and CSV.
TEST(ClosurePanel, SumsTheDayThenJournalsTheClosureWithTheCashCounted) {
    struct Case {
        const char* role;
        bool offered;
    };
    for (const Case c : {Case{"proprietaire", true}, Case{"gestionnaire", true}, Case{"operateur", false}}) {
        AppDriver app = readyOnHost();
        // Rights are set straight into the model before the module opens, so the button's presence
        // follows from rights alone.
        app.given([&](shell::ShellModel& model) { model.rights = roleEntry(roleFromCode(c.role)).rights; });
        app.send(openModule("module5"));
        app.send(tableLoaded("module5", Json::array()));
        EXPECT_EQ(app.shows("btn-cloture-jour"), c.offered) << c.role;
    }

    AppDriver app = readyOnHost();
    app.send(openModule("module5"));
    app.send(tableLoaded("module5", Json::array()));
    // The instant and offset sent with the press fix which day the lire_cloture command asks for.
    const Step opened = app.press("btn-cloture-jour", "click", {{"instant", 1797311964682}, {"decalage", 0}});
    const Json* read = opened.command("lire_cloture");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ((*read)["args"]["date"], "15/12/2026");
    // The host's figures agree: especes_attendues 7500 = 8400 sales + 0 entries − 900 exits, all
    // in cash.
    const Json figures = {{"date", "15/12/2026"}, {"etat", "non clôturée"}, {"nb_ventes", 1}, {"ventes", 8400}, {"entrees", 0}, {"sorties", 900},
                          {"especes_attendues", 7500},
                          {"modes", Json::array({{{"mode", "Espèces"}, {"ventes", 8400}, {"entrees", 0}, {"sorties", 900}}})}};
    app.send(answer("closureRead", figures, {{"date", "15/12/2026"}}));
    EXPECT_TRUE(app.showsText("Journée non clôturée"));
    // Typing 7000 gives a gap of 7000 − 7500 = −500, shown before anything is sent.
    app.press("cloture-comptees", "input", {{"valeur", "7000"}});
    EXPECT_NE(app.html().find("data-testid=\"cloture-ecart\">-500"), std::string::npos) << app.html().substr(app.html().find("cloture-ecart"), 80);

    // Confirming sends cloturer_caisse with the counted cash as a number, not the typed text.
    const Step confirmed = app.press("btn-cloturer");
    const Json* close = confirmed.command("cloturer_caisse");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ((*close)["args"]["especes_comptees"], 7000);
    EXPECT_EQ((*close)["args"]["date"], "15/12/2026");
    // The closed figures are the read ones plus state, counted cash and gap, as the host returns
    // them.
    Json closed = figures;
    closed.update({{"etat", "clôturée"}, {"especes_comptees", 7000}, {"ecart", -500}});
    app.send(answer("closureDone", closed, {{"date", "15/12/2026"}}));
    EXPECT_TRUE(app.showsText("Journée clôturée"));
    EXPECT_TRUE(app.shows("btn-rapport-cloture"));
    const Step report = app.press("btn-rapport-cloture");
    EXPECT_TRUE(report.hasEffect("pdf")) << report.effects.dump().substr(0, 300);

    // The report on screen, printed from the viewer, closed; the figures saved as a CSV file.
    const Json pressed = {{"instant", 1797311964682}, {"decalage", 0}};
    app.press("btn-apercu-cloture", "click", pressed);
    EXPECT_TRUE(app.shows("visualiseur-a4-interne"));
    EXPECT_TRUE(app.showsText("Écart (compté − attendu)"));
    // Printing goes through the bridge as printDocument, with a title naming the day and the same
    // HTML as the preview.
    const Step printed = app.press("apercu-imprimer", "click", pressed);
    const Json* printing = printed.effect("pont");
    ASSERT_NE(printing, nullptr) << printed.effects.dump().substr(0, 300);
    EXPECT_EQ((*printing)["operation"], "printDocument");
    EXPECT_EQ((*printing)["args"]["titre"], "Clôture de caisse du 15/12/2026");
    EXPECT_NE(textOr((*printing)["args"], "html").find("Écart (compté − attendu)"), std::string::npos);
    app.press("fermer-apercu");
    EXPECT_FALSE(app.shows("visualiseur-a4-interne"));
    // The CSV goes through the bridge as base64; its name carries the day in year-month-day order,
    // and the decoded content must equal closureCsv of the closed figures.
    const Step csv = app.press("btn-csv-cloture");
    const Json* saving = csv.effect("pont");
    ASSERT_NE(saving, nullptr);
    EXPECT_EQ((*saving)["args"]["nomFichier"], "cloture-caisse-2026-12-15.csv");
    EXPECT_EQ(decodeBase64(textOr((*saving)["args"], "contenuBase64")).value(), closureCsv(closed));
}

// The home screen reads the stock table and lists lines whose theoretical stock is under the
// threshold: s1 at 8 against 10 is listed, s2 at 60 is not, though its counted 2 is under.
TEST(HomeAlerts, ListTheStockUnderItsThresholdAndPrepareAPurchaseOrder) {
    AppDriver app = readyOnHost();
    const Step home = app.send(goTo("accueil"));
    const Json* read = home.command("lire_table");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ((*read)["args"]["table"], "stocks_librairie");
    app.send(answer("stockAlertsRead", Json::array({
                                           {{"id", "s1"}, {"designation", "Cahiers rayon"}, {"quantite_stock", 40}, {"stock_theorique", 8},
                                            {"seuil_alerte", 10}, {"prix_unitaire", 500}},
                                           {{"id", "s2"}, {"designation", "Stylos"}, {"quantite_stock", 2}, {"stock_theorique", 60}, {"seuil_alerte", 10}},
                                       })));
    EXPECT_EQ(app.model().home.alertes.size(), 1u);
    EXPECT_TRUE(app.showsText("Stock théorique 8 · seuil 10"));

    // Preparing an order switches to the purchase module with a prefilled form: the stock
    // designation, quantity 12, unit price 500 and a total of 12 × 500 = 6000.
    const Step prepared = app.press("preparer-commande-0", "click", {{"instant", 1797311964682}, {"decalage", 0}});
    EXPECT_EQ(app.model().selectedModule, "module4");
    ASSERT_TRUE(app.model().moduleScreen.form.has_value());
    const Json& values = app.model().moduleScreen.form->values;
    EXPECT_EQ(values["code_stock"], "Cahiers rayon");
    EXPECT_EQ(values["quantite"], 12);
    EXPECT_EQ(values["prix_unitaire"], 500);
    EXPECT_EQ(values["montant_total"], 6000);
    EXPECT_NE(prepared.command("lire_table"), nullptr) << "the purchase module reads its records";
}

}  // namespace
}  // namespace kaldeo::testing
