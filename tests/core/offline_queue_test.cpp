#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/change_request.h"
#include "core/offline_queue.h"
#include "core/snapshot_tables.h"

using namespace kaldeo;

namespace {

Json upsert(const char* table, Json record) { return Json{{"op_uuid", "u"}, {"type", "upsert"}, {"table", table}, {"record", std::move(record)}}; }
Json removal(const char* table, Json id) { return Json{{"op_uuid", "d"}, {"type", "delete"}, {"table", table}, {"id", std::move(id)}}; }

std::vector<std::string> namesOf(const std::string& table) {
    std::vector<std::string> names;
    for (const Json& record : parseJson(table).value_or(Json::array())) names.push_back(textOr(record, "id") + ":" + textOr(record, "nom"));
    return names;
}

}  // namespace

TEST(OfflineQueue, StoredTextReadsAsItsObjectsAndAnythingElseAsEmpty) {
    struct Case { const char* text; std::size_t entries; };
    const Case cases[] = {
        {"", 0}, {"pas du JSON", 0}, {"{\"op_uuid\":\"a\"}", 0}, {"null", 0}, {"[]", 0},
        {"[{\"op_uuid\":\"a\"},3,\"b\",null,[],{\"op_uuid\":\"c\"}]", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(readOfflineQueue(c.text).size(), c.entries) << c.text;

    const OfflineQueue queue = {upsert("ventes_librairie", {{"id", "v1"}, {"nom", "é"}}), removal("stocks_librairie", "s1")};
    EXPECT_EQ(readOfflineQueue(offlineQueueText(queue)), queue);
    EXPECT_EQ(offlineQueueText({}), "[]");
}

TEST(ChangeRequest, KeysWithoutAValueAreLeftOutAndForceIsAddedWhenSending) {
    const ChangeRequest edit{.opUuid = "op-1", .type = ChangeType::Upsert, .table = "ventes_librairie",
                             .record = Json{{"id", "v1"}}, .baseVersion = 3, .creeLe = "2026-03-01T08:00:00.000Z"};
    EXPECT_EQ(changeRequestJson(edit), Json::parse(R"({"op_uuid":"op-1","type":"upsert","table":"ventes_librairie",
        "record":{"id":"v1"},"base_version":3,"cree_le":"2026-03-01T08:00:00.000Z"})"));
    const ChangeRequest deletion{.opUuid = "op-2", .type = ChangeType::Delete, .table = "stocks_librairie", .id = "s1",
                                 .creeLe = "2026-03-01T08:00:01.000Z"};
    const Json deletionJson = changeRequestJson(deletion);
    EXPECT_EQ(deletionJson, Json::parse(R"({"op_uuid":"op-2","type":"delete","table":"stocks_librairie","id":"s1",
        "cree_le":"2026-03-01T08:00:01.000Z"})"));
    EXPECT_EQ(changeToSend(deletionJson, Force::No).value("force", true), false);
    EXPECT_EQ(changeToSend(deletionJson, Force::Yes).value("force", false), true);
    EXPECT_EQ(changeToSend(deletionJson, Force::Yes).size(), deletionJson.size() + 1);
}

TEST(SnapshotTables, QueuedChangesAreLaidOverTheHostTablesInOrder) {
    SnapshotTables tables{
        {"ventes_librairie", R"([ {"id":"v1","nom":"a"},
                                 {"nom":"b","id":"v2","lignes":[{"id":"v1"}]} ,{"id":"v1","nom":"doublon"},{"nom":"z","id":"v9"},
                                 {"id":"v5","nom":"deux ids","id":"v4"}])"},
        {"stocks_librairie", "[]"},
        {"achats_librairie", " [ ] "},
        {"caisse_librairie", R"([{"id":"c1"},"pas un objet"])"},
    };
    const OfflineQueue queue = {
        upsert("ventes_librairie", {{"id", "v2"}, {"nom", "b modifiée"}}),    // replaces v2 in place
        upsert("ventes_librairie", {{"id", "v3"}, {"nom", "nouvelle"}}),      // new: goes first
        removal("ventes_librairie", "v1"),                                   // removes both v1
        removal("ventes_librairie", "v4"),                                   // a repeated key counts by its last value
        upsert("ventes_librairie", {{"id", "v3"}, {"nom", "nouvelle bis"}}),  // a second edit replaces the first
        upsert("achats_librairie", {{"id", "p1"}, {"nom", "commande"}}),     // into a table the host sent empty
        upsert("autre_table", {{"id", "y"}}),                                // not a module table: ignored
        Json{{"type", "upsert"}, {"table", "ventes_librairie"}},             // no record: ignored
        removal("achats_librairie", "inconnu"),
        removal("caisse_librairie", "c1"),                                   // a table that is not an array of objects stays
    };
    for (const Json& change : queue) layChange(tables, change);
    ASSERT_EQ(tables.size(), 4u);
    EXPECT_EQ(namesOf(tables.at("ventes_librairie")), (std::vector<std::string>{"v3:nouvelle bis", "v2:b modifiée", "v9:z"}));
    EXPECT_EQ(namesOf(tables.at("stocks_librairie")), std::vector<std::string>{});
    EXPECT_EQ(namesOf(tables.at("achats_librairie")), std::vector<std::string>{"p1:commande"});
    EXPECT_EQ(tables.at("caisse_librairie"), R"([{"id":"c1"},"pas un objet"])");
    // Records no change touched keep their text, key order included.
    EXPECT_NE(tables.at("ventes_librairie").find(R"({"nom":"z","id":"v9"})"), std::string::npos);
}
