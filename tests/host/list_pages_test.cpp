// The host's lists of large tables: the same rows, order, count, indicators and totals as the page
// computes over the whole table, each record sent as stored, and a write seen by the next list.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/catalogue/module_catalogue.h"
#include "core/listed_table.h"
#include "core/csv_records.h"
#include "host/commands/command_table.h"
#include "host/commands/list_export_commands.h"
#include "host/store/store_commands.h"
#include "tests/host/store_fixture.h"

namespace kaldeo::host::store {
namespace {

// The one table all these listings read.
const std::string ventes = "ventes_librairie";

// A store with 60 generated sales, one record imported apart, and the examples, plus the store
// commands, so that lire_liste answers as the host does.
struct ListedSales {
    StoreFixture f;
    CommandTable commands;

    ListedSales() {
        registerStoreCommands(commands, *f.store);
        // Names cycle with i % 4, so each name has 15 of the 60 sales; for example Ngoma is i = 1,
        // 5, …, 57, the 15 ids counted further down.
        const char* names[] = {"Mbemba", "Ngoma", "Élodie Massamba", "Loubaki"};
        const char* statuses[] = {"Payée & Retirée", "Acompte versé", "Liste réservée"};
        std::vector<Json> sales;
        // Days run 1 + i % 28 and months 1 + i % 12, prices are 1500.5 times 1 to 3, so amounts
        // carry fractions, and statuses cycle every three.
        for (int i = 0; i < 60; ++i)
            sales.push_back(Json{{"numero_facture", "VEN-" + std::to_string(i)},
                                 {"date_vente", std::to_string(1 + i % 28) + "/" + std::to_string(1 + i % 12) + "/2026"},
                                 {"nom_client", std::string(names[i % 4]) + " " + std::to_string(i)},
                                 {"quantite", 1 + i % 5},
                                 {"prix_unitaire", 1500.5 * (1 + i % 3)},
                                 {"montant_verse", 1000 * (i % 4)},
                                 {"statut", statuses[i % 3]}});
        EXPECT_TRUE(f.store->importRecords(ventes, sales, "proprietaire", false).ok());
        // A single record imported with the last flag true, unlike the 60 above; its name also
        // matches the "mbemba" searches.
        EXPECT_TRUE(f.store->importRecords(ventes, {Json{{"nom_client", "Mbemba formation"}}}, "proprietaire", true).ok());
        // The examples are loaded too, so listings mix example rows in and exemples_seuls has
        // something to report.
        EXPECT_TRUE(f.store->loadExamples("proprietaire").ok());
    }

    // Sends lire_liste for the sales table and returns its "resultat", or a null Json when the
    // answer does not parse.
    Json list(Json args) {
        args["table"] = ventes;
        const auto answer = parseJson(commands.answer("lire_liste", args));
        return answer ? (*answer)["resultat"] : Json();
    }
};

// A vector rather than a set, since the list's order is part of what is checked.
std::vector<std::string> idsOf(const Json& rows) {
    std::vector<std::string> ids;
    for (const Json& row : rows) ids.push_back(textOr(row, "id"));
    return ids;
}

TEST(ListPages, ListTheRowsThePageWouldListWithItsCountIndicatorsAndTotals) {
    ListedSales s;
    const ModuleDefinition& module = *findModuleByTable(ventes);
    // The reference: the whole stored table prepared with the same core functions the page uses,
    // to compare each host answer against.
    ListedTable whole;
    prepareListing(whole, *RecordTable::parse(s.f.store->readTable(ventes).value()));

    // `args` is what the host receives; `query` and `training` are what the page would build from
    // them; debut and nombre are the window the page asks for.
    struct Case {
        const char* label;
        Json args;
        ListQuery query;
        bool training;
        std::size_t debut, nombre;
    };
    const Case cases[] = {
        {"default sort, first rows", Json{{"tri_colonne", "date_vente"}, {"tri_sens", "desc"}, {"nombre", 10}},
         {"", std::nullopt, "date_vente", SortDirection::Descending}, false, 0, 10},
        {"search without accents", Json{{"recherche", " ELODIE "}, {"nombre", 50}}, {"elodie", std::nullopt, "", SortDirection::Descending}, false, 0, 50},
        {"status and text sort, a later window",
         Json{{"statut", "Acompte versé"}, {"tri_colonne", "nom_client"}, {"tri_sens", "asc"}, {"debut", 5}, {"nombre", 7}},
         {"", "Acompte versé", "nom_client", SortDirection::Ascending}, false, 5, 7},
        {"amount sort", Json{{"tri_colonne", "montant_total"}, {"tri_sens", "desc"}, {"nombre", 20}},
         {"", std::nullopt, "montant_total", SortDirection::Descending}, false, 0, 20},
        {"training records", Json{{"formation", true}}, {"", std::nullopt, "", SortDirection::Descending}, true, 0, 500},
        {"the lines of one ticket", Json{{"ticket", "VEN-1"}}, {"", std::nullopt, "", SortDirection::Descending, "VEN-1"}, false, 0, 500},
        {"nothing found", Json{{"recherche", "introuvable"}}, {"introuvable", std::nullopt, "", SortDirection::Descending}, false, 0, 500},
        {"a window beyond a shorter list ends with it", Json{{"recherche", "ngoma"}, {"debut", 100}, {"nombre", 10}},
         {"ngoma", std::nullopt, "", SortDirection::Descending}, false, 100, 10},
        // A search typed and erased letter by letter, sorted again and filtered: the host reuses
        // the rows and figures of the searches before, and must list what a fresh list would.
        {"typed: a letter every row holds", Json{{"recherche", "e"}}, {"e", std::nullopt, "", SortDirection::Descending}, false, 0, 500},
        {"typed: me", Json{{"recherche", "me"}}, {"me", std::nullopt, "", SortDirection::Descending}, false, 0, 500},
        {"typed: mbemba", Json{{"recherche", "mbemba"}}, {"mbemba", std::nullopt, "", SortDirection::Descending}, false, 0, 500},
        {"typed: mbemba 1", Json{{"recherche", "mbemba 1"}}, {"mbemba 1", std::nullopt, "", SortDirection::Descending}, false, 0, 500},
        {"typed: mbemba 12", Json{{"recherche", "mbemba 12"}}, {"mbemba 12", std::nullopt, "", SortDirection::Descending}, false, 0, 500},
        {"typed: mbemba 12 again", Json{{"recherche", "mbemba 12 "}}, {"mbemba 12", std::nullopt, "", SortDirection::Descending}, false, 0, 500},
        {"erased back to mbemba", Json{{"recherche", "mbemba"}}, {"mbemba", std::nullopt, "", SortDirection::Descending}, false, 0, 500},
        {"erased", Json::object(), {"", std::nullopt, "", SortDirection::Descending}, false, 0, 500},
        {"the same search sorted by name", Json{{"recherche", "mbemba"}, {"tri_colonne", "nom_client"}, {"tri_sens", "asc"}},
         {"mbemba", std::nullopt, "nom_client", SortDirection::Ascending}, false, 0, 500},
        {"then by amount", Json{{"recherche", "mbemba"}, {"tri_colonne", "montant_total"}, {"tri_sens", "desc"}},
         {"mbemba", std::nullopt, "montant_total", SortDirection::Descending}, false, 0, 500},
        {"then one status", Json{{"recherche", "mbemba"}, {"tri_colonne", "montant_total"}, {"tri_sens", "desc"}, {"statut", "Liste réservée"}},
         {"mbemba", "Liste réservée", "montant_total", SortDirection::Descending}, false, 0, 500},
        {"then a wider search", Json{{"recherche", "m"}, {"tri_colonne", "montant_total"}, {"tri_sens", "desc"}, {"statut", "Liste réservée"}},
         {"m", "Liste réservée", "montant_total", SortDirection::Descending}, false, 0, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Json page = s.list(c.args);
        ListQuery query = c.query;
        // The case's query text is folded here as the host folds recherche, so " ELODIE " and
        // "elodie" meet "Élodie" alike.
        query.recherche = foldForSearch(query.recherche);
        // The rows are put in order first and then filtered, giving the positions visible on the
        // page.
        const std::vector<std::size_t> visible =
            filterRows(module, whole.records, whole.index, orderedRows(whole, module, query, c.training), query);
        EXPECT_EQ(page["total"], visible.size());
        // A window that starts past the end is pulled back so it ends on the last row: with 15
        // visible rows, debut 100 and nombre 10 give min(100, 15 − 10) = 5, so rows 5 to 14. A
        // list no longer than nombre starts at 0.
        const std::size_t begin = std::min(c.debut, visible.size() > c.nombre ? visible.size() - c.nombre : 0);
        EXPECT_EQ(page["debut"], begin);
        std::vector<std::string> expected;
        for (std::size_t i = begin; i < std::min(visible.size(), begin + c.nombre); ++i)
            expected.emplace_back(whole.records.textOf(visible[i], "id"));
        EXPECT_EQ(idsOf(page["lignes"]), expected);
        // Indicators, totals and the examples-only flag cover every visible row, not just the
        // window sent.
        EXPECT_EQ(page["indicateurs"], Json(indicatorValues(module, whole.records, visible)));
        EXPECT_EQ(page["totaux"], Json(moneyTotals(module, whole.records, visible)));
        EXPECT_EQ(page["exemples_seuls"], onlyExamples(whole.records, visible));
    }
    EXPECT_GT(s.list(Json{{"recherche", "mbemba"}})["total"], 10);  // the cases above find rows
    EXPECT_EQ(s.list(Json{{"ticket", "VEN-1"}})["total"], 1);       // not VEN-10 to VEN-19 as a search would
}

TEST(ListPages, SendRecordsAsStoredEveryIdOnDemandAndSeeTheNextWrite) {
    ListedSales s;
    const Json first = s.list(Json{{"nombre", 3}});
    // Raw answer text, to check the rows' bytes rather than their parsed values.
    const std::string text = s.commands.answer("lire_liste", Json{{"table", ventes}, {"nombre", 3}});
    const std::string stored = s.f.store->readTable(ventes).value();
    // Each row is the stored text itself, its keys in their stored order.
    const std::size_t rows = text.find("\"lignes\":[") + 10;
    const std::size_t end = text.find('}', rows) + 1;
    EXPECT_NE(stored.find(text.substr(rows, end - rows)), std::string::npos);

    // With ids true and nombre 0, no rows come back but every id matching the search does: the 15
    // Ngoma sales.
    const Json all = s.list(Json{{"ids", true}, {"nombre", 0}, {"recherche", "ngoma"}});
    EXPECT_EQ(all["lignes"], Json::array());
    EXPECT_EQ(all["ids"].size(), 15u);
    // tout sends every row, as many as the unfiltered total.
    EXPECT_EQ(s.list(Json{{"tout", true}})["lignes"].size(), first["total"]);
    // A selection's rows alone, in the list's order, wherever they lie in it; an id the list does not
    // hold (another search's row, a deleted record) is not sent.
    const std::vector<std::string> ngoma = all["ids"].get<std::vector<std::string>>();
    // The chosen ids are given out of order (positions 14, 0 and 7), with a Loubaki row and an
    // unknown id. Only the three Ngoma rows come back, in list order, whatever debut and nombre
    // say, and total stays the search's count.
    const Json chosen = s.list(Json{{"recherche", "ngoma"}, {"nombre", 1}, {"debut", 3},
                                    {"choisis", Json::array({ngoma[14], ngoma[0], ngoma[7], textOr(s.list(Json{{"recherche", "loubaki"}})["lignes"][0], "id"), "disparue"})}});
    EXPECT_EQ(idsOf(chosen["lignes"]), (std::vector<std::string>{ngoma[0], ngoma[7], ngoma[14]}));
    EXPECT_EQ(chosen["total"], 15);

    // The clock moves ahead so the new record is the latest modified and lists first.
    s.f.now += 60000;
    s.f.upsert(ventes, Json{{"id", "nouvelle"}, {"nom_client", "Ngoma"}, {"quantite", 2}, {"prix_unitaire", 100}, {"montant_verse", 0}});
    const Json after = s.list(Json{{"recherche", "ngoma"}, {"nombre", 1}});
    EXPECT_EQ(after["total"], 16);
    EXPECT_EQ(idsOf(after["lignes"]), std::vector<std::string>{"nouvelle"});  // latest modified first
    // A deletion is seen by the next list too: back to 15.
    ASSERT_TRUE(s.f.store->bulkDelete(ventes, {"nouvelle"}, "proprietaire").ok());
    EXPECT_EQ(s.list(Json{{"recherche", "ngoma"}})["total"], 15);
    // More records at once than a listing takes in one by one: it is read again.
    std::vector<Json> many(maxPatchedRecords + 1, Json{{"nom_client", "Ngoma en lot"}});
    ASSERT_TRUE(s.f.store->importRecords(ventes, many, "proprietaire", false).ok());
    EXPECT_EQ(s.list(Json{{"recherche", "ngoma"}})["total"], 15 + many.size());
}

TEST(ListPages, ListsPreparedAheadFollowTheWritesMadeMeanwhile) {
    ListedSales s;
    // After prepareListsAbove(10), each upsert must show in the next list's total and as its first
    // row.
    s.f.store->prepareListsAbove(10);
    const std::size_t before = s.list(Json::object())["total"].get<std::size_t>();
    for (int i = 0; i < 3; ++i) {
        // Each write gets a later time, so it lists ahead of the one before.
        s.f.now += 1000;
        s.f.upsert(ventes, Json{{"id", "pendant-" + std::to_string(i)}, {"nom_client", "Pendant"}});
        const Json after = s.list(Json{{"nombre", 1}});
        EXPECT_EQ(after["total"], before + i + 1);
        EXPECT_EQ(idsOf(after["lignes"]), std::vector<std::string>{"pendant-" + std::to_string(i)});
    }
}

TEST(ListPages, TheHostWritesTheListsCsvAsThePageWouldFromItsRows) {
    ListedSales s;
    TemporaryFolder documents;
    // Export files are written under this temporary documents folder.
    registerListExportCommands(s.commands, *s.f.store, CommandEnvironment{[&] { return documents.path(); }, nullptr});
    const Json query{{"recherche", "mbemba"}, {"tri_colonne", "nom_client"}, {"tri_sens", "asc"}};
    Json args = query;
    args["table"] = ventes;
    // The file lands at documents/KALDEO/nomFichier, the path read back below.
    args["dossierApp"] = "KALDEO";
    args["nomFichier"] = "module2-01-12-2026.csv";
    const Json saved = parseJson(s.commands.answer("exporter_liste_csv", args)).value()["resultat"];
    ASSERT_EQ(saved["ok"], true) << saved.dump();
    // The reference is the same query listed whole with tout.
    Json whole = query;
    whole["tout"] = true;
    const Json wholeList = s.list(whole);
    const std::vector<Json> listed(wholeList["lignes"].begin(), wholeList["lignes"].end());
    ASSERT_GT(listed.size(), 1u);
    EXPECT_EQ(saved["lignes"], listed.size());
    std::ifstream file(documents.path() / "KALDEO" / "module2-01-12-2026.csv", std::ios::binary);
    std::stringstream written;
    written << file.rdbuf();
    // The file's bytes must equal what moduleCsv makes from those listed rows.
    EXPECT_EQ(written.str(), moduleCsv(*findModuleByTable(ventes), listed));

    // A table that is not a module's is refused, and no partial file is left behind in the folder.
    args["table"] = "comptes";
    EXPECT_EQ(s.commands.invoke("exporter_liste_csv", args).error().message, "Table inconnue : comptes");
    EXPECT_FALSE(std::filesystem::exists(documents.path() / "KALDEO" / ".module2-01-12-2026.csv.partiel"));
}

TEST(ListPages, ATableReadUpToALimitIsSentWholeOnlyWithinIt) {
    ListedSales s;
    const std::size_t size = parseJson(s.f.store->readTable(ventes).value())->size();
    const auto read = [&](std::size_t atMost) {
        return parseJson(s.commands.answer("lire_table", Json{{"table", ventes}, {"au_plus", atMost}})).value()["resultat"];
    };
    // au_plus equal to the row count returns every row; one less returns only the count under
    // "enregistrements".
    EXPECT_EQ(read(size).size(), size);
    EXPECT_EQ(read(size - 1), (Json{{"enregistrements", size}}));
    // A negative debut is refused with its own message rather than clamped.
    const auto refused = s.commands.invoke("lire_liste", Json{{"table", ventes}, {"debut", -1}});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "Argument invalide pour lire_liste : debut doit être un nombre entier positif ou nul.");
    EXPECT_EQ(s.commands.invoke("lire_liste", Json{{"table", "comptes"}}).error().message, "Table inconnue : comptes");
}

}  // namespace
}  // namespace kaldeo::host::store
