/*
 * Checks school lists. Their lines are stored as one JSON text inside a record and read back with
 * bad lines left out. Adding an article twice raises its quantity. Prices come from a catalogue,
 * and articles the catalogue lacks are reported as missing. The priced lines make an A4 sheet with
 * totals and a file name. The list table is registered after the module tables.
 */
#include <gtest/gtest.h>

#include "core/counter/school_list.h"
#include "core/record_tables.h"

using namespace kaldeo;

namespace {

// OLD-9 has no entry in the catalogue used below, so pricing reports it as missing.
SchoolList cm2() {
    return {"École Saint-Michel", "CM2", "2026-2027",
            {{"LIV-1", "Manuel CIAM CM2", 1}, {"CAH-1", "Cahier 200 pages", 4}, {"OLD-9", "Ardoise retirée", 1}}};
}

// Passed as is, without mergeOrganisationProfile, so the sheet takes its currency "FCFA" from this
// object.
const Json profile{{"nomOrganisme", "Librairie du Fleuve"}, {"devise", "FCFA"}};

}  // namespace

TEST(SchoolList, LinesTravelAsOneJsonTextAndBadLinesAreLeftOut) {
    const SchoolList list = cm2();
    const Json record = schoolListFields(list);
    // The lines are stored as one JSON string, not as a nested array, so the record keeps only
    // simple values.
    ASSERT_TRUE(record["lignes"].is_string());
    EXPECT_EQ(record["lignes"], R"([{"code_article":"LIV-1","designation":"Manuel CIAM CM2","quantite":1},)"
                                R"({"code_article":"CAH-1","designation":"Cahier 200 pages","quantite":4},)"
                                R"({"code_article":"OLD-9","designation":"Ardoise retirée","quantite":1}])");
    EXPECT_EQ(schoolListFromRecord(record), list);

    struct Case { const char* text; std::size_t kept; };
    const Case cases[] = {
        {"", 0},
        {"{}", 0},
        {R"([{"code_article":"A","quantite":2},{"quantite":1},{"code_article":"B","quantite":0},{"code_article":"C","quantite":1.5},"x"])", 1},
        {R"([{"code_article":"A","quantite":"3"}])", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(readSchoolListLines(c.text).size(), c.kept) << c.text;
}

TEST(SchoolList, AddingTheSameArticleAgainRaisesItsQuantity) {
    SchoolList list;
    addToSchoolList(list, "CAH-1", "Cahier");
    addToSchoolList(list, "STY-1", "Stylo");
    addToSchoolList(list, "CAH-1", "Cahier");
    // A repeated code raises the quantity of the existing line and keeps the order in which codes
    // first appeared.
    EXPECT_EQ(list.lines, (std::vector<SchoolListLine>{{"CAH-1", "Cahier", 2}, {"STY-1", "Stylo", 1}}));
}

TEST(SchoolList, PricesComeFromTheCatalogueAndItsA4AddsThemUp) {
    const auto catalogue = RecordTable::parse(R"j([{"id":"a","code_article":"LIV-1","designation":"Manuel CIAM CM2 (2026)","prix_unitaire":6000},)j"
                                              R"j({"id":"b","code_article":"CAH-1","designation":"Cahier 200 pages","prix_unitaire":700}])j");
    ASSERT_TRUE(catalogue);
    const PricedSchoolList priced = priceSchoolList(cm2(), *catalogue, ArticleFinder::build(*catalogue));
    // The designation and the unit price come from the catalogue row ("(2026)" is only there), and
    // the quantity comes from the list.
    EXPECT_EQ(priced.lines, (std::vector<BasketLine>{{"LIV-1", "Manuel CIAM CM2 (2026)", 1, 6000}, {"CAH-1", "Cahier 200 pages", 4, 700}}));
    EXPECT_EQ(priced.missing, (std::vector<std::string>{"OLD-9"}));

    const A4Document sheet = schoolListSheet(cm2(), priced.lines, profile, "01/09/2026");
    EXPECT_EQ(sheet.titre, "Liste scolaire CM2");
    EXPECT_EQ(sheet.reference, "CM2 · École Saint-Michel · Année scolaire 2026-2027");
    EXPECT_EQ(sheet.dateDocument, "01/09/2026");
    // The line total is quantity times price (4 × 700 = 2 800), and money is grouped by thousands
    // with the profile currency.
    EXPECT_EQ(sheet.lignes, (std::vector<std::vector<std::string>>{{"LIV-1", "Manuel CIAM CM2 (2026)", "1", "6 000 FCFA", "6 000 FCFA"},
                                                                   {"CAH-1", "Cahier 200 pages", "4", "700 FCFA", "2 800 FCFA"}}));
    // The label counts the priced lines, and the total sums the line totals: 6 000 + 2 800 = 8
    // 800.
    EXPECT_EQ(sheet.ligneTotaux, (std::vector<std::string>{"TOTAL (2)", "", "", "", "8 800 FCFA"}));
    EXPECT_EQ(sheet.entetes.size(), sheet.largeursColonnes.size());
    // The class, school and year are lowercased, "École" loses its accent, and spaces become
    // hyphens.
    EXPECT_EQ(schoolListFileName(cm2()), "liste-cm2-ecole-saint-michel-2026-2027.pdf");
}

TEST(SchoolList, ItsTableComesAfterTheFiveModulesAndIsFoundByName) {
    const std::vector<const ModuleDefinition*>& tables = recordTables();
    // One table more than the module catalogue: the school list table, placed last.
    ASSERT_EQ(tables.size(), moduleCatalogue().size() + 1);
    EXPECT_EQ(tables.front()->table, moduleCatalogue().front().table);
    EXPECT_EQ(tables.back()->table, "listes_scolaires");
    EXPECT_EQ(findModuleByTable("listes_scolaires"), &schoolListsDefinition());
    // The school list table can be found by its table name but not by a module id.
    EXPECT_EQ(findModuleById("listes"), nullptr);  // not a module of the side bar
}
