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

// What the document reader hands on, gathered the same way: a table given again replaces what
// was gathered for it.
struct Gathered : BackupDocumentSink {
    Json tables = Json::array();
    Result<void> beginTable(const std::string& table) override {
        for (std::size_t i = 0; i < tables.size(); ++i)
            if (tables[i][0] == table) tables.erase(i);
        tables.push_back(Json{table, Json::array()});
        return {};
    }
    Result<void> record(std::string_view id, std::string_view text) override {
        tables.back()[1].push_back(Json{std::string(id), Json::parse(text)});
        return {};
    }
};

// Read through a buffer of a few bytes, so that every value falls across refills.
Result<Json> readInPieces(const std::string& text) {
    TextSource source(text);
    ByteReader reader(source, 3);
    Gathered gathered;
    const auto structure = KALDEO_TRY(readBackupDocument(reader, gathered));
    Json tables = Json::array();
    for (const char* table : {"catalogue_librairie", "ventes_librairie", "stocks_librairie", "achats_editeurs", "caisse_librairie"})
        for (const Json& found : gathered.tables)
            if (found[0] == table) tables.push_back(found);
    return Json{tables, structure ? *structure : Json()};
}

}  // namespace

TEST(BackupDocument, ReadAsTheJsonLibraryReadsIt) {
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
        const auto read = readInPieces(text);
        ASSERT_TRUE(read.ok()) << text << " " << read.error().detail;
        EXPECT_EQ(read.value(), expectedFromTree(Json::parse(text))) << text;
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
        "{\"inconnue\":" + std::string(70, '[') + std::string(70, ']') + "}",
        R"({"inconnue":[1,{"a":tru}]})",
        // Beyond the library: a table given as an array, then as something else, which the records
        // already written cannot follow.
        R"({"caisse_librairie":[{"id":"a"}],"caisse_librairie":null})",
    };
    for (const std::string& text : cases) EXPECT_FALSE(readInPieces(text).ok()) << text;
}
