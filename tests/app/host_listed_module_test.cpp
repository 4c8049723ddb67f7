// A module table too large to send whole: the host lists it and the screen receives only the rows
// it shows, with the count, the indicators and the totals of the whole list.
#include <gtest/gtest.h>

#include "tests/app/module_test_support.h"

using namespace kaldeo;
using namespace kaldeo::testing;

namespace {

Json sale(int n) {
    return storedRecord("module2",
                        Json{{"numero_facture", "VEN-" + std::to_string(n)}, {"date_vente", "01/12/2026"}, {"profil_client", "Lecteur / Client comptoir"},
                             {"nom_client", "Client " + std::to_string(n)}, {"code_article", "X"}, {"quantite", 1}, {"prix_unitaire", 100},
                             {"montant_verse", 100}, {"mode_paiement", "Espèces"}, {"statut", "Payée & Retirée"}},
                        "v" + std::to_string(n));
}

// The answer the host gives to a lire_liste command: rows `from` to `to` of a list of `total`.
std::string page(std::size_t total, int from, int to) {
    Json rows = Json::array();
    for (int n = from; n < to; ++n) rows.push_back(sale(n));
    return dumpJson(Json{{"total", total}, {"debut", from}, {"exemples_seuls", false}, {"indicateurs", {1234567.5, 89, 7, total}},
                         {"totaux", Json::object()}, {"lignes", rows}});
}

Json answered(const std::string& type, const Json& command) {
    return Json{{"type", type}, {"contexte", command["contexte"]}, {"reponse", {{"ok", true}}}};
}

// The sales module opened on a table of 250,000 records, the host's first window shown.
struct LargeSales {
    AppDriver app = readyOnHost();
    Json listCommand;

    LargeSales() {
        const Step opened = app.send(openModule("module2"));
        const Json* read = opened.command("lire_table");
        EXPECT_NE(read, nullptr);
        if (!read) return;
        EXPECT_EQ((*read)["args"]["au_plus"], 20000);
        const Step tooLarge = app.send(answered("tableLoaded", *read), R"({"enregistrements":250000})");
        EXPECT_TRUE(app.showsText("Chargement des données locales..."));
        listCommand = *tooLarge.command("lire_liste");
        app.send(answered("listPageLoaded", listCommand), page(250000, 0, 150));
    }
    // The list command the step sent; null when it sent none.
    static Json sent(const Step& step) {
        const Json* command = step.command("lire_liste");
        return command ? *command : Json();
    }
};

TEST(HostListedModule, OpensOnTheHostsFirstWindowWithTheCountAndIndicatorsOfTheWholeList) {
    LargeSales s;
    EXPECT_EQ(s.listCommand["args"], (Json{{"table", "ventes_librairie"}, {"formation", false}, {"recherche", ""}, {"tri_colonne", "date_vente"},
                                           {"tri_sens", "desc"}, {"debut", 0}, {"nombre", 150}}));
    EXPECT_TRUE(s.app.showsText("250000 éléments"));
    EXPECT_TRUE(s.app.showsText("1 234 568 FCFA"));
    const auto drawn = drawnRows(s.app.html());
    ASSERT_FALSE(drawn.empty());
    EXPECT_LE(drawn.size(), 80u);
    EXPECT_EQ(drawn.front(), "v0");
    // The rows not received are room kept for them, so the scroll bar spans the whole list.
    EXPECT_NE(s.app.html().find("height:" + std::to_string((250000 - drawn.size()) * 41) + "px"), std::string::npos);
}

TEST(HostListedModule, SearchSortAndScrollAskTheHostAndOnlyTheLatestAnswerIsShown) {
    LargeSales s;
    const Json typed = LargeSales::sent(s.app.send(Json{{"type", "searchChanged"}, {"valeur", "Cli"}}));
    EXPECT_EQ(typed["args"]["recherche"], "Cli");
    const Json more = LargeSales::sent(s.app.send(Json{{"type", "searchChanged"}, {"valeur", "Client 1"}}));
    s.app.send(answered("listPageLoaded", typed), page(250000, 0, 150));  // overtaken by the next letter
    s.app.send(answered("listPageLoaded", more), page(2, 0, 2));
    EXPECT_TRUE(s.app.showsText("2 éléments"));
    EXPECT_EQ(drawnRows(s.app.html()), (std::vector<std::string>{"v0", "v1"}));
    s.app.send(answered("listPageLoaded", typed), page(250000, 0, 150));  // late answers change nothing
    EXPECT_TRUE(s.app.showsText("2 éléments"));

    const Json sorted = LargeSales::sent(s.app.send(Json{{"type", "sortBy"}, {"colonne", "nom_client"}}));
    EXPECT_EQ(sorted["args"]["tri_colonne"], "nom_client");
    EXPECT_EQ(sorted["args"]["tri_sens"], "asc");
    const Json cleared = LargeSales::sent(s.app.send(Json{{"type", "clearFilters"}}));
    s.app.send(answered("listPageLoaded", cleared), page(250000, 0, 150));

    // Within the rows received a scroll asks nothing; beyond them it asks for the rows around it.
    EXPECT_TRUE(LargeSales::sent(s.app.send(Json{{"type", "listScrolled"}, {"premier", 100}, {"nombre", 20}, {"defilement", 4100}})).is_null());
    const Json scrolled = LargeSales::sent(s.app.send(Json{{"type", "listScrolled"}, {"premier", 125000}, {"nombre", 20}, {"defilement", 5125000}}));
    EXPECT_EQ(scrolled["args"]["debut"], 124950);
    s.app.send(answered("listPageLoaded", scrolled), page(250000, 124950, 125100));
    const auto drawn = drawnRows(s.app.html());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "v125000"), drawn.end());
}

TEST(HostListedModule, SelectingEveryRowAndExportingTheListFetchWhatTheyNeedFromTheHost) {
    LargeSales s;
    const Json everyId = LargeSales::sent(s.app.send(Json{{"type", "toggleAllRows"}}));
    EXPECT_EQ(everyId["args"]["ids"], true);
    Json ids = Json::array();
    for (int n = 0; n < 250000; ++n) ids.push_back("v" + std::to_string(n));
    s.app.send(answered("listPageLoaded", everyId),
               dumpJson(Json{{"total", 250000}, {"debut", 0}, {"indicateurs", Json::array()}, {"totaux", Json::object()}, {"lignes", Json::array()},
                             {"ids", ids}}));
    EXPECT_TRUE(s.app.showsText("Supprimer (250000)"));

    // The host writes the file from every listed row: none of them comes into the page for it.
    const Step asked = s.app.send(Json{{"type", "exportCsv"}, {"instant", 1796102364682}, {"decalage", 0}});
    EXPECT_TRUE(LargeSales::sent(asked).is_null());
    const Json* exporting = asked.command("exporter_liste_csv");
    ASSERT_NE(exporting, nullptr);
    EXPECT_EQ((*exporting)["args"]["table"], "ventes_librairie");
    EXPECT_EQ((*exporting)["args"]["tri_colonne"], "date_vente");
    EXPECT_EQ((*exporting)["args"]["nomFichier"], "module2-01-12-2026.csv");
    const Json saved{{"ok", true}, {"chemin", "/documents/module2-01-12-2026.csv"}, {"nomFichier", "module2-01-12-2026.csv"},
                     {"lignes", 250000}, {"message", "Fichier enregistré dans : /documents/module2-01-12-2026.csv"}};
    s.app.send(Json{{"type", "csvExported"}, {"contexte", (*exporting)["contexte"]}, {"reponse", {{"ok", true}, {"resultat", saved}}}});
    EXPECT_TRUE(s.app.showsText("250000 ligne(s) CSV exportée(s). Fichier enregistré dans : /documents/module2-01-12-2026.csv"));
}

TEST(HostListedModule, TheSelectionsPdfAsksTheHostForTheSelectedRowsAlone) {
    LargeSales s;
    for (const char* id : {"v3", "v120"}) s.app.send(Json{{"type", "toggleRow"}, {"id", id}});
    const Step asked = s.app.send(Json{{"type", "exportSelectionPdf"}, {"instant", 1796102364682}, {"decalage", 0}});
    const Json chosen = LargeSales::sent(asked);
    ASSERT_FALSE(chosen.is_null());
    EXPECT_EQ(chosen["args"]["choisis"], Json::array({"v120", "v3"}));
    EXPECT_FALSE(chosen["args"].contains("tout"));
    EXPECT_EQ(chosen["args"]["tri_colonne"], "date_vente");  // in the list's order

    Json rows = Json::array({sale(3), sale(120)});
    const Step answered = s.app.send(Json{{"type", "listPageLoaded"}, {"contexte", chosen["contexte"]}, {"reponse", {{"ok", true}}}},
                                     dumpJson(Json{{"total", 250000}, {"debut", 0}, {"indicateurs", Json::array()}, {"totaux", Json::object()},
                                                   {"lignes", rows}}));
    const Json* pdf = answered.effect("pdf");
    ASSERT_NE(pdf, nullptr);
    const std::string layout = dumpJson((*pdf)["miseEnPage"]);
    EXPECT_NE(layout.find("— SÉLECTION"), std::string::npos);
    EXPECT_NE(layout.find("\"VEN-3\""), std::string::npos);
    EXPECT_NE(layout.find("\"VEN-120\""), std::string::npos);
    EXPECT_EQ(layout.find("\"VEN-4\""), std::string::npos);  // a row in view, not selected
    // The list in view stays the host's window, selection included.
    EXPECT_EQ(s.app.model().moduleScreen.listLength, 250000u);
    EXPECT_EQ(s.app.model().moduleScreen.visible.size(), 150u);
    EXPECT_EQ(s.app.model().moduleScreen.selection.size(), 2u);
}

}  // namespace
