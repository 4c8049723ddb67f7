#include <gtest/gtest.h>

#include "core/backup_document.h"

using namespace kaldeo;

namespace {

// What the JSON library's tree says the store must receive: each module table held as an array,
// in catalogue order, with each record's text id ("" when it has none) and the record itself.
Json expectedFromTree(const Json& document) {
    Json tables = Json::array();
    for (const char* table : {"catalogue_librairie", "ventes_librairie", "stocks_librairie", "achats_editeurs", "caisse_librairie"}) {
        const Json* rows = arrayAt(document, table);
        if (!rows) continue;
        Json records = Json::array();
        for (const Json& row : *rows) records.push_back(Json{textOr(row, "id"), row});
        tables.push_back(Json{table, records});
    }
    const Json* structure = objectAt(document, "structure");
    return Json{tables, structure ? *structure : Json()};
}

Json fromSplit(const BackupTables& split) {
    Json tables = Json::array();
    for (const DocumentTable& table : split.tables) {
        Json records = Json::array();
        for (const DocumentRecord& record : table.records) records.push_back(Json{record.id, Json::parse(record.text)});
        tables.push_back(Json{table.table, records});
    }
    return Json{tables, split.structure ? *split.structure : Json()};
}

}  // namespace

TEST(BackupDocument, TakenApartAsTheJsonLibraryReadsIt) {
    const std::string cases[] = {
        R"({"application":"KALDEO","exporte_le":1,"structure":{"nomOrganisme":"Librairie"},"catalogue_librairie":[{"id":"a1","designation":"Atlas"}],"ventes_librairie":[]})",
        " {\n \"ventes_librairie\" : [ { \"id\" : \"v\\u00e9\" , \"lignes\" : [ {\"id\": 3} ] } ,\n {\"montant\": 1e3, \"id\":\"v2\"} ] } ",
        R"({"caisse_librairie":[{"id":"premier"}],"caisse_librairie":[{"id":"second"},{"id":"troisieme"}]})",
        R"({"stocks_librairie":[{"id":"x","id":"y"},{"id":7},{"nom":"sans id"},"texte",null,[1],{}]})",
        R"({"achats_editeurs":{"id":"pas un tableau"},"inconnue":[{"id":"z"}],"structure":[1]})",
        R"({"ventes_librairie":[{"id":"\"guillemets\" et \\ barre","note":"]}[{"}]})",
        "{}",
    };
    for (const std::string& text : cases) {
        const auto split = splitBackupDocument(text);
        ASSERT_TRUE(split.ok()) << text << " " << split.error().detail;
        EXPECT_EQ(fromSplit(split.value()), expectedFromTree(Json::parse(text))) << text;
    }
}

TEST(BackupDocument, RefusesWhatTheJsonLibraryRefuses) {
    const std::string cases[] = {
        "",
        "[]",
        "\"texte\"",
        R"({"ventes_librairie":[{"id":"v1"}])",
        R"({"ventes_librairie":[{"id":"v1",}]})",
        R"({"ventes_librairie":[{"id":"v1"}]} reste)",
        "{\"ventes_librairie\":[{\"id\":\"\xC0\xAF\"}]}",
        "{\"ventes_librairie\":[{\"note\":" + std::string(70, '[') + std::string(70, ']') + "}]}",
    };
    for (const std::string& text : cases) EXPECT_FALSE(splitBackupDocument(text).ok()) << text;
}
